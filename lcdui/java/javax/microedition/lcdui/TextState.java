package javax.microedition.lcdui;

/**
 * The text of a TextBox or TextField and its edit protocol: every edit is prepared in the
 * scratch buffer, checked against the constraint mode, and only then made current, so a refused
 * edit changes nothing. The public operations of both owners are here: each takes the library's
 * lock and, after a change, calls the owner's changed(), which tells its peer.
 */
abstract class TextState {
    TextBuffer text;
    TextBuffer scratch;
    int constraints;
    String inputMode;

    TextState(String initial, int maxSize, int constraints) {
        if (maxSize < 1) {
            throw new IllegalArgumentException();
        }
        if (initial != null && initial.length() > maxSize) {
            throw new IllegalArgumentException();
        }
        checkConstraints(constraints);
        int capacity = Math.min(maxSize, TextBuffer.NATIVE_MAX_SIZE);
        this.constraints = constraints;
        text = new TextBuffer((String) null, capacity);
        scratch = new TextBuffer(initial, capacity);
        commit();
    }

    /** The owner's peer learns of a change (called under the lock). */
    abstract void changed();

    String getString() {
        synchronized (Display.lcduiLock) {
            return text.toString();
        }
    }

    int getChars(char[] data) {
        synchronized (Display.lcduiLock) {
            return text.getChars(data);
        }
    }

    int size() {
        synchronized (Display.lcduiLock) {
            return text.length;
        }
    }

    int getMaxSize() {
        synchronized (Display.lcduiLock) {
            return text.capacity();
        }
    }

    int getConstraints() {
        return constraints;
    }

    void setString(String s) {
        synchronized (Display.lcduiLock) {
            prepare().setString(s);
            commitChange();
        }
    }

    void setChars(char[] data, int offset, int length) {
        synchronized (Display.lcduiLock) {
            prepare().setChars(data, offset, length);
            commitChange();
        }
    }

    void insert(String src, int position) {
        synchronized (Display.lcduiLock) {
            prepare().insert(src, position);
            commitChange();
        }
    }

    void insert(char[] data, int offset, int length, int position) {
        synchronized (Display.lcduiLock) {
            prepare().insert(data, offset, length, position);
            commitChange();
        }
    }

    void delete(int offset, int length) {
        synchronized (Display.lcduiLock) {
            prepare().delete(offset, length);
            commitChange();
        }
    }

    /** setMaxSize of the owners: the new capacity; the peer hears of a changed one. */
    int changeMaxSize(int maxSize) {
        if (maxSize < 1) {
            throw new IllegalArgumentException();
        }
        synchronized (Display.lcduiLock) {
            int before = text.capacity();
            int c = setMaxSize(maxSize);
            if (c != before) {
                changed();
            }
            return c;
        }
    }

    /** setConstraints of the owners. */
    void changeConstraints(int c) {
        checkConstraints(c);
        synchronized (Display.lcduiLock) {
            if (setConstraints(c)) {
                changed();
            }
        }
    }

    void setInitialInputMode(String mode) {
        synchronized (Display.lcduiLock) {
            inputMode = mode;
        }
    }

    /** The user's text from the native editor (no peer call); false when refused. */
    boolean setTextInternal(String s) {
        synchronized (Display.lcduiLock) {
            return setFromUser(s);
        }
    }

    private void commitChange() {
        commit();
        changed();
    }

    static void checkConstraints(int c) {
        if ((c & TextField.CONSTRAINT_MASK) > TextField.DECIMAL) {
            throw new IllegalArgumentException();
        }
    }

    /** The scratch buffer, prepared from the current text. */
    TextBuffer prepare() {
        scratch.copyFrom(text);
        return scratch;
    }

    /** Makes the prepared text current, or throws IllegalArgumentException and keeps the old. */
    void commit() {
        if (!TextBuffer.isValid(constraints, scratch.chars, scratch.length)) {
            throw new IllegalArgumentException();
        }
        TextBuffer old = text;
        text = scratch;
        scratch = old.capacity() == text.capacity() ? old : new TextBuffer((String) null, text.capacity());
    }

    /** The new capacity; the text cut to it must still be valid. */
    int setMaxSize(int maxSize) {
        if (maxSize < 1) {
            throw new IllegalArgumentException();
        }
        int capacity = Math.min(maxSize, TextBuffer.NATIVE_MAX_SIZE);
        if (capacity == text.capacity()) {
            return capacity;
        }
        TextBuffer oldScratch = scratch;
        scratch = new TextBuffer(text, capacity);
        try {
            commit();
        } catch (IllegalArgumentException e) {
            scratch = oldScratch;
            throw e;
        }
        return capacity;
    }

    /** True when the word changed; a text the new mode refuses is cleared. */
    boolean setConstraints(int c) {
        if (c == constraints) {
            return false;
        }
        constraints = c;
        if (!TextBuffer.isValid(c, text.chars, text.length)) {
            text.length = 0;
        }
        return true;
    }

    /** The user's text from the native editor, cut to the capacity; false when refused. */
    boolean setFromUser(String s) {
        TextBuffer b = prepare();
        if (s != null && s.length() > b.capacity()) {
            s = s.substring(0, b.capacity());
        }
        b.setString(s);
        try {
            commit();
            return true;
        } catch (IllegalArgumentException e) {
            return false;
        }
    }
}

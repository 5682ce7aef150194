package javax.microedition.lcdui;

/**
 * The text of a TextBox or TextField and its edit protocol: every edit is prepared in the
 * scratch buffer, checked against the constraint mode, and only then made current, so a refused
 * edit changes nothing. The owner holds the library's lock and tells its peer.
 */
final class TextState {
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

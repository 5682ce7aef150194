package javax.microedition.lcdui;

/** A form item that is one text editor. The text rules are TextState's, shared with TextBox. */
public class TextField extends Item {
    public static final int ANY = 0;
    public static final int EMAILADDR = 1;
    public static final int NUMERIC = 2;
    public static final int PHONENUMBER = 3;
    public static final int URL = 4;
    public static final int DECIMAL = 5;
    public static final int PASSWORD = 0x10000;
    public static final int UNEDITABLE = 0x20000;
    public static final int SENSITIVE = 0x40000;
    public static final int NON_PREDICTIVE = 0x80000;
    public static final int INITIAL_CAPS_WORD = 0x100000;
    public static final int INITIAL_CAPS_SENTENCE = 0x200000;
    public static final int CONSTRAINT_MASK = 0xFFFF;

    TextState state;

    public TextField(String label, String text, int maxSize, int constraints) {
        super(label);
        state = new TextState(text, maxSize, constraints);
    }

    public String getString() {
        synchronized (Display.lcduiLock) {
            return state.text.toString();
        }
    }

    public void setString(String text) {
        synchronized (Display.lcduiLock) {
            state.prepare().setString(text);
            state.commit();
            valueChanged();
        }
    }

    public int getChars(char[] data) {
        synchronized (Display.lcduiLock) {
            return state.text.getChars(data);
        }
    }

    public void setChars(char[] data, int offset, int length) {
        synchronized (Display.lcduiLock) {
            state.prepare().setChars(data, offset, length);
            state.commit();
            valueChanged();
        }
    }

    public void insert(String src, int position) {
        synchronized (Display.lcduiLock) {
            state.prepare().insert(src, position);
            state.commit();
            valueChanged();
        }
    }

    public void insert(char[] data, int offset, int length, int position) {
        synchronized (Display.lcduiLock) {
            state.prepare().insert(data, offset, length, position);
            state.commit();
            valueChanged();
        }
    }

    public void delete(int offset, int length) {
        synchronized (Display.lcduiLock) {
            state.prepare().delete(offset, length);
            state.commit();
            valueChanged();
        }
    }

    public int getMaxSize() {
        synchronized (Display.lcduiLock) {
            return state.text.capacity();
        }
    }

    public int setMaxSize(int maxSize) {
        if (maxSize < 1) {
            throw new IllegalArgumentException();
        }
        synchronized (Display.lcduiLock) {
            int before = state.text.capacity();
            int c = state.setMaxSize(maxSize);
            if (c != before) {
                valueChanged();
            }
            return c;
        }
    }

    public int size() {
        synchronized (Display.lcduiLock) {
            return state.text.length;
        }
    }

    public int getCaretPosition() {
        synchronized (Display.lcduiLock) {
            ItemPeer peer = getItemListener();
            return peer == null ? 0 : peer.getCaretPosition(this);
        }
    }

    public void setConstraints(int constraints) {
        TextState.checkConstraints(constraints);
        synchronized (Display.lcduiLock) {
            if (state.setConstraints(constraints)) {
                valueChanged();
            }
        }
    }

    public int getConstraints() {
        return state.constraints;
    }

    public void setInitialInputMode(String characterSubset) {
        synchronized (Display.lcduiLock) {
            state.inputMode = characterSubset;
        }
    }

    void setTextInternal(String s) {
        boolean changed;
        synchronized (Display.lcduiLock) {
            changed = state.setFromUser(s);
        }
        if (changed) {
            fireItemStateChanged();
        }
    }
}

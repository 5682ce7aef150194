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
        state = new TextState(text, maxSize, constraints) {
            void changed() {
                valueChanged();
            }
        };
    }

    public String getString() {
        return state.getString();
    }

    public void setString(String text) {
        state.setString(text);
    }

    public int getChars(char[] data) {
        return state.getChars(data);
    }

    public void setChars(char[] data, int offset, int length) {
        state.setChars(data, offset, length);
    }

    public void insert(String src, int position) {
        state.insert(src, position);
    }

    public void insert(char[] data, int offset, int length, int position) {
        state.insert(data, offset, length, position);
    }

    public void delete(int offset, int length) {
        state.delete(offset, length);
    }

    public int getMaxSize() {
        return state.getMaxSize();
    }

    public int setMaxSize(int maxSize) {
        return state.changeMaxSize(maxSize);
    }

    public int size() {
        return state.size();
    }

    public int getCaretPosition() {
        synchronized (Display.lcduiLock) {
            ItemPeer peer = getItemListener();
            return peer == null ? 0 : peer.getCaretPosition(this);
        }
    }

    public void setConstraints(int constraints) {
        state.changeConstraints(constraints);
    }

    public int getConstraints() {
        return state.getConstraints();
    }

    public void setInitialInputMode(String characterSubset) {
        state.setInitialInputMode(characterSubset);
    }

    void setTextInternal(String s) {
        if (state.setTextInternal(s)) {
            fireItemStateChanged();
        }
    }
}

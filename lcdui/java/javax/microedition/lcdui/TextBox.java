package javax.microedition.lcdui;

/** A screen that is one text editor. The text rules are TextState's, shared with TextField. */
public class TextBox extends Screen {
    TextState state;
    FormPeer textBoxPeer;

    public TextBox(String title, String text, int maxSize, int constraints) {
        super(title);
        state = new TextState(text, maxSize, constraints) {
            void changed() {
                FormPeer peer = textBoxPeer;
                if (peer != null) {
                    peer.contentChanged(TextBox.this);
                }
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
            FormPeer peer = textBoxPeer;
            return peer == null ? 0 : ((ItemPeer) peer).getCaretPosition(this);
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

    public void setTitle(String s) {
        super.setTitle(s);
    }

    public void setTicker(Ticker ticker) {
        super.setTicker(ticker);
    }

    void setTextInternal(String s) {
        state.setTextInternal(s);
    }

    void setTextBoxListener(FormPeer peer) {
        textBoxPeer = peer;
    }

    DisplayablePeer getDisplayableListener() {
        return textBoxPeer;
    }
}

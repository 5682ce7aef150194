package javax.microedition.lcdui;

/** A screen that is one text editor. The text rules are TextState's, shared with TextField. */
public class TextBox extends Screen {
    TextState state;
    FormPeer textBoxPeer;

    public TextBox(String title, String text, int maxSize, int constraints) {
        super(title);
        state = new TextState(text, maxSize, constraints);
    }

    private void changed() {
        FormPeer peer = textBoxPeer;
        if (peer != null) {
            peer.contentChanged(this);
        }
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
            changed();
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
            changed();
        }
    }

    public void insert(String src, int position) {
        synchronized (Display.lcduiLock) {
            state.prepare().insert(src, position);
            state.commit();
            changed();
        }
    }

    public void insert(char[] data, int offset, int length, int position) {
        synchronized (Display.lcduiLock) {
            state.prepare().insert(data, offset, length, position);
            state.commit();
            changed();
        }
    }

    public void delete(int offset, int length) {
        synchronized (Display.lcduiLock) {
            state.prepare().delete(offset, length);
            state.commit();
            changed();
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
                changed();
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
            FormPeer peer = textBoxPeer;
            return peer == null ? 0 : ((ItemPeer) peer).getCaretPosition(this);
        }
    }

    public void setConstraints(int constraints) {
        TextState.checkConstraints(constraints);
        synchronized (Display.lcduiLock) {
            if (state.setConstraints(constraints)) {
                changed();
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

    public void setTitle(String s) {
        super.setTitle(s);
    }

    public void setTicker(Ticker ticker) {
        super.setTicker(ticker);
    }

    void setTextInternal(String s) {
        synchronized (Display.lcduiLock) {
            state.setFromUser(s);
        }
    }

    void setTextBoxListener(FormPeer peer) {
        textBoxPeer = peer;
    }

    DisplayablePeer getDisplayableListener() {
        return textBoxPeer;
    }
}

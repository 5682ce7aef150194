package javax.microedition.lcdui;

/** A ticker: a text the screen that shows it scrolls in a band above its content. */
public class Ticker {
    String text;
    int id;

    public Ticker(String str) {
        if (str == null) {
            throw new NullPointerException();
        }
        text = str;
        id = -1;
    }

    public void setString(String str) {
        if (str == null) {
            throw new NullPointerException();
        }
        synchronized (Display.lcduiLock) {
            text = str;
            Display display = Display.currentDisplay();
            Displayable d = display == null ? null : display.shownOrPending();
            if (d != null && d.getTicker() == this) {
                DisplayablePeer peer = d.getDisplayableListener();
                if (peer != null) {
                    peer.setTicker(d, this, str);
                }
            }
        }
    }

    public String getString() {
        return text;
    }
}

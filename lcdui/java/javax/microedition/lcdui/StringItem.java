package javax.microedition.lcdui;

/** A label and a text, shown plain, as a hyperlink or as a button. */
public class StringItem extends Item {
    String text;
    int appearanceMode;
    int currentAppearance;
    Font font;

    public StringItem(String label, String text) {
        this(label, text, PLAIN);
    }

    public StringItem(String label, String text, int appearanceMode) {
        super(label);
        if (appearanceMode < PLAIN || appearanceMode > BUTTON) {
            throw new IllegalArgumentException();
        }
        this.text = text;
        this.appearanceMode = appearanceMode;
        currentAppearance = getAppearanceMode(appearanceMode, 0);
    }

    public String getText() {
        return text;
    }

    public void setText(String text) {
        synchronized (Display.lcduiLock) {
            this.text = text;
            valueChanged();
        }
    }

    public int getAppearanceMode() {
        return appearanceMode;
    }

    public void setFont(Font font) {
        synchronized (Display.lcduiLock) {
            this.font = font;
            valueChanged();
        }
    }

    public Font getFont() {
        return font != null ? font : Font.getFont(0, 0, 0);
    }

    public void setPreferredSize(int width, int height) {
        super.setPreferredSize(width, height);
    }

    /** The appearance in effect follows the commands: PLAIN with commands shows as HYPERLINK. */
    void commandsChanged() {
        int a = getAppearanceMode(appearanceMode, commands.size());
        if (a != currentAppearance) {
            currentAppearance = a;
            valueChanged();
        }
    }

    int getCurrentLayout() {
        int l = super.getCurrentLayout();
        if (preferredWidth != -1 || preferredHeight != -1) {
            l &= ~0x2C00;
        }
        return l;
    }

    void setPreferredSizeImpl(int width, int height) {
        int before = getCurrentLayout();
        super.setPreferredSizeImpl(width, height);
        int after = getCurrentLayout();
        if (after != before) {
            ItemPeer peer = getItemListener();
            if (peer != null) {
                peer.setLayout(this, after);
            }
        }
    }
}

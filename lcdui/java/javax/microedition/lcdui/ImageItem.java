package javax.microedition.lcdui;

/** An image with its alternate text; the native side shows an immutable snapshot. */
public class ImageItem extends Item {
    public static final int LAYOUT_DEFAULT = 0;
    public static final int LAYOUT_LEFT = 1;
    public static final int LAYOUT_RIGHT = 2;
    public static final int LAYOUT_CENTER = 3;
    public static final int LAYOUT_NEWLINE_BEFORE = 0x100;
    public static final int LAYOUT_NEWLINE_AFTER = 0x200;

    Image image;
    Image imageSnapshot;
    String altText;
    int appearanceMode;
    int currentAppearance;

    public ImageItem(String label, Image img, int layout, String altText) {
        this(label, img, layout, altText, PLAIN);
    }

    public ImageItem(String label, Image image, int layout, String altText, int appearanceMode) {
        super(label);
        if ((layout & ~LAYOUT_MASK) != 0) {
            throw new IllegalArgumentException();
        }
        if (appearanceMode < PLAIN || appearanceMode > BUTTON) {
            throw new IllegalArgumentException();
        }
        this.image = image;
        imageSnapshot = Image.snapshot(image);
        this.layout = layout;
        this.altText = altText;
        this.appearanceMode = appearanceMode;
        currentAppearance = getAppearanceMode(appearanceMode, 0);
    }

    public Image getImage() {
        return image;
    }

    public void setImage(Image img) {
        synchronized (Display.lcduiLock) {
            Image snap = Image.snapshot(img);
            if (snap == imageSnapshot && img == image) {
                return;
            }
            image = img;
            imageSnapshot = snap;
            valueChanged();
        }
    }

    public String getAltText() {
        return altText;
    }

    public void setAltText(String text) {
        synchronized (Display.lcduiLock) {
            altText = text;
        }
    }

    public int getLayout() {
        return super.getLayout();
    }

    public void setLayout(int layout) {
        super.setLayout(layout);
    }

    public int getAppearanceMode() {
        return appearanceMode;
    }

    /** The appearance in effect follows the commands: PLAIN with commands shows as HYPERLINK. */
    void commandsChanged() {
        int a = getAppearanceMode(appearanceMode, commands.size());
        if (a != currentAppearance) {
            currentAppearance = a;
            valueChanged();
        }
    }
}

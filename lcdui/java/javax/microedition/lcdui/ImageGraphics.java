package javax.microedition.lcdui;

/** The Graphics of a mutable Image: its state setters are serialised on the Graphics. */
final class ImageGraphics extends Graphics {
    ImageGraphics(Image image) {
        super(image.getWidth(), image.getHeight());
        setTarget(image);
    }

    public synchronized void translate(int x, int y) {
        super.translate(x, y);
    }

    public synchronized void setColor(int rgb) {
        super.setColor(rgb);
    }

    public synchronized void setGrayScale(int value) {
        super.setGrayScale(value);
    }

    public synchronized int getClipX() {
        return super.getClipX();
    }

    public synchronized int getClipY() {
        return super.getClipY();
    }

    public synchronized void clipRect(int x, int y, int w, int h) {
        super.clipRect(x, y, w, h);
    }

    public synchronized void setClip(int x, int y, int w, int h) {
        super.setClip(x, y, w, h);
    }

    synchronized void push_context() {
        super.push_context();
    }

    synchronized void pop_context() {
        super.pop_context();
    }
}

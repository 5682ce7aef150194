package javax.microedition.lcdui.game;

import javax.microedition.lcdui.Graphics;

/** A visual element of a game scene: a position, a size that is never negative, visibility. */
public abstract class Layer {
    int x;
    int y;
    int width;
    int height;
    boolean visible;

    Layer(int width, int height) {
        setWidthImpl(width);
        setHeightImpl(height);
        visible = true;
    }

    /** The product of a count and a size, or -1 (refused by the size setters) past the int range. */
    static int sizeOf(int count, int size) {
        if (count < 1 || size < 1) {
            return -1;
        }
        long product = (long) count * size;
        return product > Integer.MAX_VALUE ? -1 : (int) product;
    }

    void setWidthImpl(int w) {
        if (w < 0) {
            throw new IllegalArgumentException();
        }
        width = w;
    }

    void setHeightImpl(int h) {
        if (h < 0) {
            throw new IllegalArgumentException();
        }
        height = h;
    }

    public void setPosition(int x, int y) {
        this.x = x;
        this.y = y;
    }

    public void move(int dx, int dy) {
        x += dx;
        y += dy;
    }

    public final int getX() {
        return x;
    }

    public final int getY() {
        return y;
    }

    public final int getWidth() {
        return width;
    }

    public final int getHeight() {
        return height;
    }

    public void setVisible(boolean visible) {
        this.visible = visible;
    }

    public final boolean isVisible() {
        return visible;
    }

    public abstract void paint(Graphics g);
}

package javax.microedition.lcdui.game;

import javax.microedition.lcdui.Graphics;

/** An ordered list of layers painted through a view window; index 0 is nearest the viewer. */
public class LayerManager {
    private static final int STEP = 4;

    private int count;
    private Layer[] layers = new Layer[STEP];
    private int viewX;
    private int viewY;
    private int viewWidth = Integer.MAX_VALUE;
    private int viewHeight = Integer.MAX_VALUE;

    public LayerManager() {
    }

    public void append(Layer l) {
        removeImpl(l);
        addImpl(l, count);
    }

    public void insert(Layer l, int index) {
        if (l == null) {
            throw new NullPointerException();
        }
        boolean present = indexOf(l) >= 0;
        int last = present ? count - 1 : count;
        if (index < 0 || index > last) {
            throw new IndexOutOfBoundsException();
        }
        removeImpl(l);
        addImpl(l, index);
    }

    public Layer getLayerAt(int index) {
        if (index < 0 || index >= count) {
            throw new IndexOutOfBoundsException();
        }
        return layers[index];
    }

    public int getSize() {
        return count;
    }

    public void remove(Layer l) {
        removeImpl(l);
    }

    public void paint(Graphics g, int x, int y) {
        if (g == null) {
            throw new NullPointerException();
        }
        int clipX = g.getClipX();
        int clipY = g.getClipY();
        int clipW = g.getClipWidth();
        int clipH = g.getClipHeight();
        int dx = x - viewX;
        int dy = y - viewY;
        g.translate(dx, dy);
        g.clipRect(viewX, viewY, viewWidth, viewHeight);
        for (int i = count - 1; i >= 0; i--) {
            Layer l = layers[i];
            if (l.visible) {
                l.paint(g);
            }
        }
        g.translate(-dx, -dy);
        g.setClip(clipX, clipY, clipW, clipH);
    }

    public void setViewWindow(int x, int y, int width, int height) {
        if (width < 0 || height < 0) {
            throw new IllegalArgumentException();
        }
        viewX = x;
        viewY = y;
        viewWidth = width;
        viewHeight = height;
    }

    private int indexOf(Layer l) {
        for (int i = count - 1; i >= 0; i--) {
            if (layers[i] == l) {
                return i;
            }
        }
        return -1;
    }

    private void addImpl(Layer l, int index) {
        if (count == layers.length) {
            Layer[] grown = new Layer[count + STEP];
            System.arraycopy(layers, 0, grown, 0, count);
            layers = grown;
        }
        System.arraycopy(layers, index, layers, index + 1, count - index);
        layers[index] = l;
        count++;
    }

    private void removeImpl(Layer l) {
        if (l == null) {
            throw new NullPointerException();
        }
        int i = indexOf(l);
        if (i < 0) {
            return;
        }
        System.arraycopy(layers, i + 1, layers, i, count - i - 1);
        layers[--count] = null;
    }
}

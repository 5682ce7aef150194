package javax.microedition.lcdui;

import com.mivo.midp.lcdui.DisplayListeners;

/**
 * An item the application draws. While its Form is shown the bridge paints it into an image of
 * the content size and hands the native control a copy of the pixels; repaint and invalidate ask
 * for that again. Key and pointer input on the focused control comes back through the fire...
 * operations; every application callback runs inside a catch.
 */
public abstract class CustomItem extends Item {
    protected static final int TRAVERSE_HORIZONTAL = 1;
    protected static final int TRAVERSE_VERTICAL = 2;
    protected static final int KEY_PRESS = 4;
    protected static final int KEY_RELEASE = 8;
    protected static final int KEY_REPEAT = 16;
    protected static final int POINTER_PRESS = 32;
    protected static final int POINTER_RELEASE = 64;
    protected static final int POINTER_DRAG = 128;
    protected static final int NONE = 0;

    int contentWidth;
    int contentHeight;
    /** The last painted content, which the native control shows; null before the first paint. */
    Image content;

    protected CustomItem(String label) {
        super(label);
    }

    public int getGameAction(int keyCode) {
        int a = KeyTables.gameActionOf(keyCode);
        if (a == 0 && keyCode == 0) {
            throw new IllegalArgumentException();
        }
        return a;
    }

    protected final int getInteractionModes() {
        return TRAVERSE_HORIZONTAL | TRAVERSE_VERTICAL | KEY_PRESS | KEY_RELEASE | KEY_REPEAT | POINTER_PRESS
                | POINTER_RELEASE | POINTER_DRAG;
    }

    protected abstract int getMinContentWidth();

    protected abstract int getMinContentHeight();

    protected abstract int getPrefContentWidth(int height);

    protected abstract int getPrefContentHeight(int width);

    protected void sizeChanged(int w, int h) {
    }

    protected final void invalidate() {
        repaint();
    }

    protected abstract void paint(Graphics g, int w, int h);

    protected final void repaint() {
        synchronized (Display.lcduiLock) {
            ItemPeer peer = getItemListener();
            if (peer != null) {
                peer.requestPaint(this);
            }
        }
    }

    protected final void repaint(int x, int y, int w, int h) {
        repaint();
    }

    protected boolean traverse(int dir, int viewportWidth, int viewportHeight, int[] visRect_inout) {
        return false;
    }

    protected void traverseOut() {
    }

    protected void keyPressed(int keyCode) {
    }

    protected void keyReleased(int keyCode) {
    }

    protected void keyRepeated(int keyCode) {
    }

    protected void pointerPressed(int x, int y) {
    }

    protected void pointerReleased(int x, int y) {
    }

    protected void pointerDragged(int x, int y) {
    }

    protected void showNotify() {
    }

    protected void hideNotify() {
    }

    int nativeMinimumWidth() {
        return Math.max(1, safeMinWidth());
    }

    int nativeMinimumHeight() {
        return Math.max(1, safeMinHeight());
    }

    int nativePreferredWidth() {
        try {
            return Math.max(nativeMinimumWidth(), getPrefContentWidth(-1));
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
            return nativeMinimumWidth();
        }
    }

    int nativePreferredHeight() {
        try {
            return Math.max(nativeMinimumHeight(), getPrefContentHeight(-1));
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
            return nativeMinimumHeight();
        }
    }

    private int safeMinWidth() {
        try {
            return getMinContentWidth();
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
            return 0;
        }
    }

    private int safeMinHeight() {
        try {
            return getMinContentHeight();
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
            return 0;
        }
    }

    /** Paints the content into a new image of the content size (at least 1 x 1). */
    Image paintContent(int width, int height) {
        int w = Math.max(1, width);
        int h = Math.max(1, height);
        if (w != contentWidth || h != contentHeight) {
            contentWidth = w;
            contentHeight = h;
            try {
                sizeChanged(w, h);
            } catch (Throwable t) {
                DisplayListeners.notifyFirst(t);
            }
        }
        Image img = Image.createImage(w, h);
        Graphics g = img.getGraphics();
        try {
            paint(g, w, h);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
        return img;
    }

    void fireKey(int code, int action) {
        try {
            if (action == 0) {
                keyPressed(code);
            } else if (action == 1) {
                keyRepeated(code);
            } else {
                keyReleased(code);
            }
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    void firePointer(int x, int y, int action) {
        try {
            if (action == 0) {
                pointerPressed(x, y);
            } else if (action == 1) {
                pointerDragged(x, y);
            } else {
                pointerReleased(x, y);
            }
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    /** The item's traverse inside the catch: false when it throws. */
    boolean fireTraverse(int dir, int viewportWidth, int viewportHeight, int[] rect) {
        try {
            return traverse(dir, viewportWidth, viewportHeight, rect);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
            return false;
        }
    }

    void fireTraverseOut() {
        try {
            traverseOut();
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    void fireShowNotify() {
        try {
            showNotify();
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    void fireHideNotify() {
        try {
            hideNotify();
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }
}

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
    /** showNotify came last (not hideNotify): the user can see the item. */
    boolean visible;
    /** A paint was asked for while the item was not visible: its next showNotify asks again. */
    boolean paintOwed;
    /** The native form has the item inside its viewport (kinds 29 and 30); false with a new peer. */
    boolean inView;

    protected CustomItem(String label) {
        super(label);
    }

    /** No upper bound on the key code (unlike Canvas): a code the table lacks answers its default. */
    public int getGameAction(int keyCode) {
        if (keyCode == 0) {
            throw new IllegalArgumentException();
        }
        return KeyTables.gameActionOf(keyCode);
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

    /** What a size getter that throws is taken to have answered. */
    static final int FALLBACK_SIZE = 10;

    int nativeMinimumWidth() {
        return Math.max(1, safeMinWidth());
    }

    int nativeMinimumHeight() {
        return Math.max(1, safeMinHeight());
    }

    int nativePreferredWidth() {
        int pref;
        try {
            pref = getPrefContentWidth(-1);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
            pref = FALLBACK_SIZE;
        }
        return Math.max(nativeMinimumWidth(), pref);
    }

    int nativePreferredHeight() {
        int pref;
        try {
            pref = getPrefContentHeight(-1);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
            pref = FALLBACK_SIZE;
        }
        return Math.max(nativeMinimumHeight(), pref);
    }

    private int safeMinWidth() {
        try {
            return getMinContentWidth();
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
            return FALLBACK_SIZE;
        }
    }

    private int safeMinHeight() {
        try {
            return getMinContentHeight();
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
            return FALLBACK_SIZE;
        }
    }

    /** Paints the content into a new image of the content size (at least 1 x 1). */
    Image paintContent(int width, int height) {
        int w = Math.max(1, width);
        int h = Math.max(1, height);
        fireSizeChanged(w, h);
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

    /** The native control has a new content size: sizeChanged when it differs (kind 31). */
    void fireSizeChanged(int w, int h) {
        if (w == contentWidth && h == contentHeight) {
            return;
        }
        contentWidth = w;
        contentHeight = h;
        try {
            sizeChanged(w, h);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    /** showNotify unless the item is already visible. */
    void fireShowNotify() {
        if (visible) {
            return;
        }
        visible = true;
        try {
            showNotify();
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
        if (paintOwed) {
            paintOwed = false;
            repaint();
        }
    }

    /** hideNotify when the item was visible. */
    void fireHideNotify() {
        if (!visible) {
            return;
        }
        visible = false;
        try {
            hideNotify();
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    /**
     * The item scrolled into the form's viewport or out of it (upcall kinds 30 and 29): it is
     * visible while it is in view and its Form is shown.
     */
    void setInView(boolean in) {
        inView = in;
        Form form = parent;
        if (in && form != null && form.isShown()) {
            fireShowNotify();
        } else if (!in) {
            fireHideNotify();
        }
    }
}

package javax.microedition.lcdui;

import com.mivo.midp.lcdui.DisplayListeners;

/**
 * The low-level screen. Repaint requests coalesce into one pending region (or the whole canvas)
 * that the peer bridge serves on the display's event thread, or at once in serviceRepaints; every
 * callback into the application runs outside the library's lock and inside a catch of Throwable.
 */
public abstract class Canvas extends Displayable {
    public static final int UP = 1;
    public static final int DOWN = 6;
    public static final int LEFT = 2;
    public static final int RIGHT = 5;
    public static final int FIRE = 8;
    public static final int GAME_A = 9;
    public static final int GAME_B = 10;
    public static final int GAME_C = 11;
    public static final int GAME_D = 12;
    public static final int KEY_NUM0 = 48;
    public static final int KEY_NUM1 = 49;
    public static final int KEY_NUM2 = 50;
    public static final int KEY_NUM3 = 51;
    public static final int KEY_NUM4 = 52;
    public static final int KEY_NUM5 = 53;
    public static final int KEY_NUM6 = 54;
    public static final int KEY_NUM7 = 55;
    public static final int KEY_NUM8 = 56;
    public static final int KEY_NUM9 = 57;
    public static final int KEY_STAR = 42;
    public static final int KEY_POUND = 35;

    static final int REPAINT_NONE = 0;
    static final int REPAINT_ALL = 1;
    static final int REPAINT_REGION = 2;

    boolean fullScreen;
    boolean suppressKeyEvents;
    /** Game-action bits of the keys held down now. */
    int keyStates;
    /** Game-action bits of the keys pressed since the last getKeyStates, even if released since. */
    int keysPressedSince;
    int repaintState;
    int dirtyX;
    int dirtyY;
    int dirtyW;
    int dirtyH;
    CanvasPeer canvasPeer;
    Object paintLock;
    boolean painting;
    /** A GameCanvas's off-screen buffer (null for other canvases), resized when the screen turns. */
    com.mivo.midp.lcdui.RotatingImagePair gameBuffer;

    protected Canvas() {
        super(null);
    }

    public int getGameAction(int keyCode) {
        checkKeyCode(keyCode);
        synchronized (Display.lcduiLock) {
            return KeyTables.gameActionOf(keyCode);
        }
    }

    public int getKeyCode(int gameAction) {
        if (gameAction < UP || gameAction > GAME_D) {
            throw new IllegalArgumentException();
        }
        return KeyTables.keyCodeOf(gameAction);
    }

    public String getKeyName(int keyCode) {
        checkKeyCode(keyCode);
        String name = KeyTables.nameOf(keyCode);
        return name != null ? name : String.valueOf((char) (keyCode & 0xFFFF));
    }

    private static void checkKeyCode(int keyCode) {
        if (keyCode == 0 || keyCode >= 65536) {
            throw new IllegalArgumentException();
        }
    }

    public boolean hasPointerEvents() {
        synchronized (Display.lcduiLock) {
            return Display.currentDeviceCaps().hasPointerEvents();
        }
    }

    public boolean hasPointerMotionEvents() {
        synchronized (Display.lcduiLock) {
            return Display.currentDeviceCaps().hasPointerMotionEvents();
        }
    }

    public boolean hasRepeatEvents() {
        synchronized (Display.lcduiLock) {
            return Display.currentDeviceCaps().hasRepeatEvents();
        }
    }

    public boolean isDoubleBuffered() {
        synchronized (Display.lcduiLock) {
            return Display.currentDeviceCaps().isDoubleBuffered();
        }
    }

    public final void repaint() {
        synchronized (Display.lcduiLock) {
            if (display == null || repaintState == REPAINT_ALL) {
                return;
            }
            repaintState = REPAINT_ALL;
            display.peer.repaint.requestRepaint(this);
        }
    }

    public final void repaint(int x, int y, int width, int height) {
        synchronized (Display.lcduiLock) {
            if (display == null) {
                return;
            }
            if (repaintState == REPAINT_NONE) {
                dirtyX = x;
                dirtyY = y;
                dirtyW = width;
                dirtyH = height;
                repaintState = REPAINT_REGION;
            } else if (repaintState == REPAINT_REGION) {
                int right = Math.max(x + width, dirtyX + dirtyW);
                int bottom = Math.max(y + height, dirtyY + dirtyH);
                dirtyX = Math.min(x, dirtyX);
                dirtyY = Math.min(y, dirtyY);
                dirtyW = right - dirtyX;
                dirtyH = bottom - dirtyY;
            } else {
                return;
            }
            display.peer.repaint.requestRepaint(this);
        }
    }

    public final void serviceRepaints() {
        synchronized (getGraphicsLock()) {
            NativePeerBridge bridge;
            synchronized (Display.lcduiLock) {
                if (repaintState == REPAINT_NONE) {
                    Thread.yield();
                    return;
                }
                if (display == null) {
                    return;
                }
                bridge = display.peer;
            }
            bridge.repaint.serviceRepaint(this);
        }
    }

    public void setFullScreenMode(boolean mode) {
        synchronized (Display.lcduiLock) {
            if (fullScreen == mode) {
                return;
            }
            fullScreen = mode;
            if (canvasPeer != null) {
                canvasPeer.setFullScreenMode(this, mode);
            }
        }
    }

    protected void hideNotify() {
    }

    protected void showNotify() {
    }

    protected void keyPressed(int keyCode) {
    }

    protected void keyReleased(int keyCode) {
    }

    protected void keyRepeated(int keyCode) {
    }

    protected void pointerDragged(int x, int y) {
    }

    protected void pointerPressed(int x, int y) {
    }

    protected void pointerReleased(int x, int y) {
    }

    protected void sizeChanged(int w, int h) {
    }

    protected abstract void paint(Graphics g);

    // --- for the peer bridge and the Display

    /**
     * The key's bit among getKeyStates' (1 << its game action), or 0 for a key without a game
     * action and for a code the device does not know: those neither show in the key states nor
     * are suppressed.
     */
    static int gameActionBit(int keyCode) {
        int action = KeyTables.gameActionOf(keyCode);
        return action > 0 ? 1 << action : 0;
    }

    void fireKeyPressed(int keyCode) {
        synchronized (Display.lcduiLock) {
            int bit = gameActionBit(keyCode);
            keyStates |= bit;
            keysPressedSince |= bit;
            if (suppressKeyEvents && bit != 0) {
                return;
            }
        }
        try {
            keyPressed(keyCode);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    void fireKeyReleased(int keyCode) {
        synchronized (Display.lcduiLock) {
            int bit = gameActionBit(keyCode);
            keyStates &= ~bit;
            if (suppressKeyEvents && bit != 0) {
                return;
            }
        }
        try {
            keyReleased(keyCode);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    void fireKeyRepeated(int keyCode) {
        if (suppressKeyEvents && gameActionBit(keyCode) != 0) {
            return;
        }
        try {
            keyRepeated(keyCode);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    void firePointerPressed(int x, int y) {
        try {
            pointerPressed(x, y);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    void firePointerDragged(int x, int y) {
        try {
            pointerDragged(x, y);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    void firePointerReleased(int x, int y) {
        try {
            pointerReleased(x, y);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    /** Paints into g (the bridge's off-screen Graphics) inside the rectangle and the pending region. */
    void firePaint(Graphics g, int x, int y, int w, int h) {
        int state;
        int rx = 0;
        int ry = 0;
        int rw = 0;
        int rh = 0;
        synchronized (Display.lcduiLock) {
            state = repaintState;
            repaintState = REPAINT_NONE;
            if (state == REPAINT_REGION) {
                rx = dirtyX;
                ry = dirtyY;
                rw = dirtyW;
                rh = dirtyH;
            }
        }
        g.push_context();
        g.setColor(0);
        g.setFont(Font.getDefaultFont());
        g.setStrokeStyle(Graphics.SOLID);
        g.clipRect(x, y, w, h);
        g.setHardClip();
        if (state == REPAINT_REGION) {
            g.clipRect(rx, ry, rw, rh);
        }
        painting = true;
        try {
            paint(g);
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        } finally {
            painting = false;
            g.clearHardClip();
            g.pop_context();
        }
    }

    Object getGraphicsLock() {
        if (paintLock == null) {
            paintLock = Display.currentBridge().repaint.paintLock;
        }
        return paintLock;
    }

    boolean isPainting() {
        return painting;
    }

    boolean isFullScreenMode() {
        return fullScreen;
    }

    void setCanvasListener(CanvasPeer p) {
        synchronized (Display.lcduiLock) {
            canvasPeer = p;
        }
    }

    void setSuppressKeyEvents(boolean b) {
        synchronized (Display.lcduiLock) {
            suppressKeyEvents = b;
        }
    }

    /**
     * The keys held now and those pressed since the last call (a tap between two polls is not
     * lost); the latch starts again. Called under lcduiLock.
     */
    int getKeyStatesLatched() {
        int states = keyStates | keysPressedSince;
        keysPressedSince = 0;
        return states;
    }

    /**
     * A request still pending when the canvas is hidden dies with its screen (the bridge drops the
     * old screen's requests), so hiding forgets it; showing always asks for a whole paint.
     */
    void setShown(Display d, Object item) {
        super.setShown(d, item);
        repaintState = REPAINT_NONE;
        repaint();
    }

    void show() {
        super.show();
        fireVisibilityChanged(true);
        try {
            showNotify();
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    void hide() {
        // A key held when the canvas went away is released where the canvas no longer hears it
        // (another window or screen has the keys): forgetting it here keeps a game from running
        // on with a key nobody holds once it is shown again.
        synchronized (Display.lcduiLock) {
            keyStates = 0;
            keysPressedSince = 0;
        }
        fireVisibilityChanged(false);
        try {
            hideNotify();
        } catch (Throwable t) {
            DisplayListeners.notifyFirst(t);
        }
    }

    void fireVisibilityChanged(boolean visible) {
    }

    DisplayablePeer getDisplayableListener() {
        return canvasPeer;
    }
}

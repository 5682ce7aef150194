package javax.microedition.lcdui;

import com.mivo.midp.lcdui.DisplayListeners;
import com.mivo.util.UnsyncVector;

/**
 * The repaint path of a bridge's Canvases: repaint requests queue here (one per canvas) and are
 * served on the display's event thread (PeerRequestQueue), or at once by serviceRepaints; a paint
 * draws into the off-screen buffer, which then goes to the screen through the native flush.
 * callSerially Runnables that come while a repaint is pending are parked and run right after the
 * paint that serves it.
 *
 * Lock order: paintLock, then requestLock, then parkLock; the last two are short and never held
 * while application code runs.
 */
final class CanvasRepaint {
    final Object paintLock = new Object();
    final Object requestLock = new Object();
    final UnsyncVector pendingRequests = new UnsyncVector(10, 0);
    final PeerRequestQueue requestQueue;
    private final NativePeerBridge bridge;
    private final Object parkLock = new Object();
    private UnsyncVector parkedIn = new UnsyncVector(10, 0);
    private UnsyncVector parkedOut = new UnsyncVector(10, 0);
    int bufferWidth;
    int bufferHeight;

    // The off-screen buffer, shared by every bridge.
    static Graphics backBuffer;
    static Image backImage;
    /** A new screen was shown since the buffer was last handed out: it starts white again. */
    static boolean backBufferStale;

    CanvasRepaint(NativePeerBridge bridge) {
        this.bridge = bridge;
        requestQueue = new PeerRequestQueue(this);
    }

    /**
     * A new screen is about to go up: the pending repaints are dropped and the Runnables parked behind them
     * join the display's queue, so they run after this switch and outside the library's lock.
     */
    void dropPending() {
        UnsyncVector run = null;
        synchronized (requestLock) {
            if (!pendingRequests.isEmpty()) {
                run = swapParked();
                pendingRequests.removeAllElements();
            }
        }
        if (run != null) {
            for (int i = 0; i < run.size(); i++) {
                bridge.display.requestCallSerially((Runnable) run.elementAt(i));
            }
            run.removeAllElements();
        }
    }

    /**
     * A new screen went up. The off-screen buffer stays for the next Canvas: getCanvasGraphics
     * reuses it while it covers the canvas (white again, as a new one would be), so switching
     * screens makes no new full-screen image each time.
     */
    static void screenChanged() {
        backBufferStale = true;
    }

    void requestRepaint(Canvas c) {
        synchronized (requestLock) {
            for (int i = 0; i < pendingRequests.size(); i++) {
                PeerRequest r = (PeerRequest) pendingRequests.elementAt(i);
                if (r.type == PeerRequest.CANVAS_REPAINT && r.target == c) {
                    return;
                }
            }
            pendingRequests.addElement(new PeerRequest(c));
        }
        bridge.display.requestCallSerially(requestQueue);
    }

    /** Serves the first pending canvas repaint now (serviceRepaints, paint lock held). */
    void serviceRepaint(Canvas c) {
        synchronized (paintLock) {
            PeerRequest found = null;
            synchronized (requestLock) {
                for (int i = 0; i < pendingRequests.size(); i++) {
                    PeerRequest r = (PeerRequest) pendingRequests.elementAt(i);
                    if (r.type == PeerRequest.CANVAS_REPAINT) {
                        found = r;
                        pendingRequests.removeElementAt(i);
                        break;
                    }
                }
            }
            if (found != null) {
                repaintAll((Canvas) found.target);
            }
        }
    }

    Graphics getCanvasGraphics(Canvas c) {
        int w = NativePeerBridge.displayableWidth();
        int h = NativePeerBridge.displayableHeight(c.fullScreen);
        // The buffer is shared by every bridge: its own size says whether it covers the canvas.
        if (backBuffer == null || backImage.getWidth() < w || backImage.getHeight() < h) {
            // The old buffer goes first, so the collector can give its pixels back if the new
            // one needs the room.
            backBuffer = null;
            backImage = null;
            backImage = Image.createImage(w, h);
            backBuffer = backImage.getGraphics();
            backBuffer.setScreenGraphicsBehavior(true);
        } else {
            backBuffer.reset();
            if (backBufferStale) {
                backBuffer.setColor(0xFFFFFF);
                backBuffer.fillRect(0, 0, backImage.getWidth(), backImage.getHeight());
                backBuffer.reset();
            }
        }
        backBufferStale = false;
        bufferWidth = backImage.getWidth();
        bufferHeight = backImage.getHeight();
        return backBuffer;
    }

    /**
     * Paints the whole canvas and puts it on the screen; then the Runnables parked behind it. A
     * turn of the screen that came during the paint is applied at its end.
     */
    void repaintAll(Canvas c) {
        UnsyncVector out = swapParked();
        Graphics g = getCanvasGraphics(c);
        int w = NativePeerBridge.displayableWidth();
        int h = NativePeerBridge.displayableHeight(c.fullScreen);
        c.firePaint(g, 0, 0, w, h);
        boolean turned;
        synchronized (Display.lcduiLock) {
            turned = bridge.turnAfterPaint();
        }
        // A picture painted for the shape before a turn is not shown: the turn asked for a new one.
        if (!turned && c.data != 0) {
            NativePeerBridge.flush(backImage, 0, 0, w, h);
        }
        runParked(out);
    }

    /** GameCanvas: its off-screen image drawn into the buffer and flushed (whole or a region). */
    void flushGraphics(Canvas c, Image image, int x, int y, int w, int h, boolean whole) {
        Graphics g = getCanvasGraphics(c);
        if (whole) {
            if (image != null) {
                g.drawImage(image, 0, 0, 0);
            }
            if (c.data != 0) {
                NativePeerBridge.flush(backImage, 0, 0, backImage.getWidth(), backImage.getHeight());
            }
        } else {
            if (image != null) {
                g.drawRegion(image, x, y, w, h, 0, x, y, Graphics.TOP | Graphics.LEFT);
            }
            if (c.data != 0) {
                NativePeerBridge.flush(backImage, x, y, w, h);
            }
        }
    }

    /**
     * The host's wake timer: the whole buffer once more (a throttled flush may have been dropped).
     * Only while a Canvas is shown and the buffer holds its picture: a flush held back before a
     * switch to another screen is dropped, so nothing a hidden Canvas drew reaches that screen.
     */
    void flushAll() {
        Displayable shown = bridge.shown;
        if (backImage != null && shown instanceof Canvas && shown.data != 0 && !backBufferStale) {
            NativePeerBridge.flush(backImage, 0, 0, backImage.getWidth(), backImage.getHeight());
        }
    }

    /** Parks r behind the pending repaint (false: none is pending, r runs as usual). */
    boolean parkSerial(Runnable r) {
        synchronized (parkLock) {
            if (pendingRequests.isEmpty()) {
                return false;
            }
            parkedIn.addElement(r);
            return true;
        }
    }

    private UnsyncVector swapParked() {
        synchronized (parkLock) {
            UnsyncVector in = parkedIn;
            parkedIn = parkedOut;
            parkedOut = in;
            return in;
        }
    }

    private static void runParked(UnsyncVector list) {
        for (int i = 0; i < list.size(); i++) {
            try {
                ((Runnable) list.elementAt(i)).run();
            } catch (Throwable t) {
                DisplayListeners.notifyFirst(t);
            }
        }
        list.removeAllElements();
    }
}

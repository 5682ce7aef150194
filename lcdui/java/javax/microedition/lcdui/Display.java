package javax.microedition.lcdui;

import com.mivo.midp.lcdui.DeviceControlNatives;
import com.mivo.midp.lcdui.DisplayAccess;
import com.mivo.midp.lcdui.DisplayListeners;
import com.mivo.midp.lcdui.NetworkIndicator;
import com.mivo.vm.EventLoop;
import com.mivo.vm.MidletContext;
import com.mivo.vm.ThreadScheduler;
import javax.microedition.midlet.MIDlet;

/**
 * The manager of what the screen shows. Every change of screen happens on the display's event
 * thread: setCurrent records a pending switch and hands the display's worker to the event loop
 * (one target slot, so several requests give one switch to the latest), and the worker switches,
 * notifies the screens, asks the peer bridge to show the new one, then runs the callSerially
 * batch outside the lock.
 *
 * lcduiLock is the one lock of the library: every state change of a Display or Displayable and
 * every peer call made for it holds it; paints hold the bridge's paint lock first.
 */
public class Display {
    public static final int LIST_ELEMENT = 1;
    public static final int CHOICE_GROUP_ELEMENT = 2;
    public static final int ALERT = 3;
    public static final int COLOR_BACKGROUND = 0;
    public static final int COLOR_FOREGROUND = 1;
    public static final int COLOR_HIGHLIGHTED_BACKGROUND = 2;
    public static final int COLOR_HIGHLIGHTED_FOREGROUND = 3;
    public static final int COLOR_BORDER = 4;
    public static final int COLOR_HIGHLIGHTED_BORDER = 5;

    static final Object lcduiLock = new Object();
    static Display sharedDisplay;
    static Display foregroundDisplay;

    NativePeerBridge peer;
    boolean created;
    EventLoop eventLoop;
    DeviceCapsPeer deviceCaps;
    NativePeerBridge peerStatics;
    DisplayPeer displayPeer;
    Displayable current;
    Displayable pending;
    Object pendingItem;
    boolean hasPending;
    /**
     * A question of the system's held in front of the MIDlet's screens (a permission question
     * whose asker waits for the answer), or null. While it is up, the MIDlet's own switches only
     * choose the screen that follows it (heldNext; heldBefore when it chose none): a splash
     * thread's menu or startApp's screen on a resume must not hide a question nobody could then
     * answer. Under lcduiLock.
     */
    Displayable held;
    Displayable heldBefore;
    Displayable heldNext;
    /** The item heldNext is to show focused and scrolled into view (setCurrentItem), or null. */
    Object heldNextItem;
    boolean inBackground;
    Runnable[] serialQueue;
    int serialCount;
    /** The spare batch array, null while a batch runs from it. */
    Runnable[] runQueue;
    final DisplayWorker worker;
    /** This Display's network-activity hook, installed while it is in the foreground. */
    final NetworkIndicator.Hook indicatorHook = new NetworkIndicator.Hook() {
        public void networkActivity(int state, int detail) {
            networkState = state;
            networkDetail = detail;
        }
    };
    /** The host's last network-activity report while this Display was in the foreground. */
    volatile int networkState;
    volatile int networkDetail;

    static {
        DisplayAccess.install(new Access());
        com.mivo.midp.lcdui.GameAccess.install(new GameAccessImpl());
    }

    Display(NativePeerBridge bridge) {
        serialQueue = new Runnable[32];
        runQueue = new Runnable[32];
        worker = new DisplayWorker(this);
        setPeer(bridge);
    }

    public static Display getDisplay(MIDlet m) {
        if (m == null) {
            throw new NullPointerException();
        }
        synchronized (lcduiLock) {
            if (sharedDisplay == null) {
                throw new IllegalStateException();
            }
            // Bound in the calling thread's MIDlet context (not in a table of this class, which
            // would keep every MIDlet of the VM life alive): the context's MIDlets share it.
            Object context = ThreadScheduler.getThreadContext();
            if (!(context instanceof MidletContext)) {
                return sharedDisplay;
            }
            MidletContext midletContext = (MidletContext) context;
            if (!(midletContext.getDisplay() instanceof Display)) {
                midletContext.setDisplay(sharedDisplay);
            }
            return (Display) midletContext.getDisplay();
        }
    }

    /** The MIDlet's own screen: a held question in front of it is the system's, not the MIDlet's. */
    public Displayable getCurrent() {
        synchronized (lcduiLock) {
            return effectiveCurrent();
        }
    }

    /** The screen pending or shown, a held question included. */
    Displayable shownOrPending() {
        synchronized (lcduiLock) {
            return pendingOrShown();
        }
    }

    /** The screen pending, else the one shown. Under lcduiLock. */
    private Displayable pendingOrShown() {
        return hasPending ? pending : current;
    }

    public void setCurrent(Displayable next) {
        if (next == null) {
            requestMIDletBackground();
            return;
        }
        synchronized (lcduiLock) {
            Displayable effective = effectiveCurrent();
            if (next instanceof Alert && next != effective) {
                // An alert alone returns to the screen it was shown over.
                ((Alert) next).setNextScreen(this, effective instanceof Alert ? ((Alert) effective).nextScreen : effective);
            }
            if (next != effective) {
                switchTo(next, null);
            }
        }
        requestMIDletForeground();
    }

    public void setCurrent(Alert alert, Displayable nextDisplayable) {
        if (alert == null || nextDisplayable == null) {
            throw new NullPointerException();
        }
        if (nextDisplayable instanceof Alert) {
            throw new IllegalArgumentException();
        }
        synchronized (lcduiLock) {
            alert.setNextScreen(this, nextDisplayable);
            Displayable effective = effectiveCurrent();
            if (alert != effective) {
                switchTo(alert, null);
            }
        }
        requestMIDletForeground();
    }

    public void setCurrentItem(Item item) {
        if (item == null) {
            throw new NullPointerException();
        }
        synchronized (lcduiLock) {
            Form f = item.parent;
            if (f == null) {
                // An alert's indicator has no Form to show.
                throw new IllegalStateException();
            }
            Displayable effective = effectiveCurrent();
            if (f != effective || held != null || (hasPending && pending == f)) {
                // Behind a held question the item is kept with its Form for after the answer; a
                // Form still waiting for its switch (setCurrent just before) takes the item with
                // it, as it has no native screen yet to focus it in.
                switchTo(f, item);
            } else if (f.formPeer != null) {
                f.formPeer.focusItem(f, item);
            }
        }
        requestMIDletForeground();
    }

    public void callSerially(Runnable r) {
        synchronized (lcduiLock) {
            if (peer != null && peer.repaint.parkSerial(r)) {
                return;
            }
            requestCallSerially(r);
        }
    }

    public boolean isColor() {
        synchronized (lcduiLock) {
            return deviceCaps.isColor();
        }
    }

    public int numColors() {
        synchronized (lcduiLock) {
            return deviceCaps.numColors();
        }
    }

    public int numAlphaLevels() {
        synchronized (lcduiLock) {
            return deviceCaps.numAlphaLevels();
        }
    }

    public int getColor(int colorSpecifier) {
        if (colorSpecifier < COLOR_BACKGROUND || colorSpecifier > COLOR_HIGHLIGHTED_BORDER) {
            throw new IllegalArgumentException();
        }
        synchronized (lcduiLock) {
            return NativePeerBridge.displayGetColor(colorSpecifier);
        }
    }

    public int getBorderStyle(boolean highlighted) {
        return highlighted ? Graphics.SOLID : Graphics.DOTTED;
    }

    public int getBestImageWidth(int imageType) {
        checkImageType(imageType);
        return -1;
    }

    public int getBestImageHeight(int imageType) {
        checkImageType(imageType);
        return -1;
    }

    private static void checkImageType(int imageType) {
        if (imageType < LIST_ELEMENT || imageType > ALERT) {
            throw new IllegalArgumentException();
        }
    }

    public boolean flashBacklight(int duration) {
        if (duration < 0) {
            throw new IllegalArgumentException();
        }
        synchronized (lcduiLock) {
            DisplayDeviceControl dc = peer == null ? null : peer.deviceControl;
            if (this != foregroundDisplay || dc == null || !dc.backlightSupported) {
                return false;
            }
            if (duration == 0) {
                dc.stopFlash();
                return true;
            }
            return dc.flashBacklight(duration);
        }
    }

    public boolean vibrate(int duration) {
        if (duration < 0) {
            throw new IllegalArgumentException();
        }
        synchronized (lcduiLock) {
            DisplayDeviceControl dc = peer == null ? null : peer.deviceControl;
            if (this != foregroundDisplay || dc == null || !dc.vibratorSupported) {
                return false;
            }
            if (duration == 0) {
                dc.cancelVibration();
                return true;
            }
            return dc.vibrate(duration);
        }
    }

    // --- the rest of the system

    static Display createDisplay(String owner, int flags) {
        synchronized (lcduiLock) {
            if (sharedDisplay == null) {
                // From the first display on, System.getProperty asks the device for its identity.
                DeviceControlNatives.newLock();
            }
            Display d = new Display(new NativePeerBridge());
            sharedDisplay = d;
            d.created = true;
            return d;
        }
    }

    void setPeer(NativePeerBridge bridge) {
        if (bridge == null) {
            throw new NullPointerException();
        }
        if (peer != null) {
            NativePeerBridge.releaseUiQueue();
            throw new IllegalStateException();
        }
        peer = bridge;
        bridge.setDisplay(this);
        eventLoop = bridge.eventLoop;
        deviceCaps = DeviceCaps.SHARED;
        peerStatics = bridge;
        displayPeer = bridge;
    }

    void dispose() {
        NativePeerBridge.releaseUiQueue();
        peer = null;
    }

    void spawn(boolean start) {
        if (start) {
            eventLoop.newThread();
        } else {
            dispose();
        }
    }

    static Display currentDisplay() {
        return sharedDisplay;
    }

    static DeviceCapsPeer currentDeviceCaps() {
        return currentDisplay().deviceCaps;
    }

    static NativePeerBridge currentBridge() {
        return currentDisplay().peer;
    }

    static NativePeerBridge currentPeerStatics() {
        return currentDisplay().peerStatics;
    }

    static Display getForeground() {
        return foregroundDisplay;
    }

    static void switchForeground(Display from, Display to) {
        if (from != null) {
            from.toBackground();
        }
        if (to != null) {
            to.toForeground();
        }
    }

    void forceCurrent(Displayable d) {
        synchronized (lcduiLock) {
            setPending(d, null);
        }
    }

    void setBackgroundState(boolean bg) {
        Displayable c = current;
        if (c != null) {
            if (bg) {
                synchronized (lcduiLock) {
                    c.setShown(null, null);
                }
                c.hide();
            } else {
                c.show();
                synchronized (lcduiLock) {
                    c.setShown(this, null);
                }
            }
        }
        inBackground = bg;
    }

    /** The whole off-screen buffer to the screen again (the host's wake timer fired). */
    void flush(int x, int y, int w, int h) {
        Display d = currentDisplay();
        if (d != null && d.peer != null) {
            synchronized (lcduiLock) {
                d.peer.repaint.flushAll();
            }
        }
    }

    void requestScreenRotation() {
        synchronized (lcduiLock) {
            displayPeer.rotate(this);
        }
    }

    /** The application manager decides (DisplayAccess's foreground requests). */
    void requestMIDletForeground() {
        DisplayAccess.requestForeground(this, true);
    }

    void requestMIDletBackground() {
        DisplayAccess.requestForeground(this, false);
    }

    /** The screen the MIDlet's switches start from: pending or shown, or the one after a held question. */
    private Displayable effectiveCurrent() {
        if (held != null) {
            return heldNext != null ? heldNext : heldBefore;
        }
        return pendingOrShown();
    }

    /** A switch of the MIDlet's: made, or kept for after the held question. Under lcduiLock. */
    private void switchTo(Displayable d, Object item) {
        if (held != null) {
            heldNext = d;
            heldNextItem = item;
        } else {
            setPending(d, item);
        }
    }

    /** Shows a question of the system's and holds it in front until release. */
    void hold(Displayable question) {
        synchronized (lcduiLock) {
            if (held == null) {
                heldBefore = pendingOrShown();
            }
            held = question;
            if (question != pendingOrShown()) {
                setPending(question, null);
            }
        }
        requestMIDletForeground();
    }

    /** The held question ends: the screen the MIDlet chose meanwhile comes, else the one before. */
    void release() {
        Displayable next;
        synchronized (lcduiLock) {
            next = heldNext != null ? heldNext : heldBefore;
            Object item = heldNext != null ? heldNextItem : null;
            held = null;
            heldBefore = null;
            heldNext = null;
            heldNextItem = null;
            // Switched to directly: an alert chosen meanwhile already knows its next screen.
            if (next != null && next != pendingOrShown()) {
                setPending(next, item);
            }
        }
        if (next != null) {
            requestMIDletForeground();
        }
    }

    private void setPending(Displayable d, Object item) {
        pending = d;
        pendingItem = item;
        hasPending = true;
        eventLoop.setTarget(worker);
    }

    void requestCallSerially(Runnable r) {
        synchronized (lcduiLock) {
            if (serialCount == serialQueue.length) {
                Runnable[] grown = new Runnable[serialQueue.length * 2];
                System.arraycopy(serialQueue, 0, grown, 0, serialCount);
                serialQueue = grown;
            }
            serialQueue[serialCount++] = r;
            eventLoop.setTarget(worker);
        }
    }

    /** The worker's run: the pending switch, then the callSerially batch outside the lock. */
    void handleEvents() {
        Displayable old = null;
        Displayable next = null;
        boolean fg = false;
        boolean switched = false;
        Object item = null;
        synchronized (lcduiLock) {
            if (hasPending) {
                switched = true;
                old = current;
                next = pending;
                fg = this == foregroundDisplay;
                item = pendingItem;
                current = next;
                pending = null;
                pendingItem = null;
                hasPending = false;
                // Left and chosen again before the switch ran (setCurrent(other), then
                // setCurrent(current)): the screen stays shown, so nothing is notified.
                if (old == next) {
                    fg = false;
                }
                if (fg) {
                    if (old != null && !inBackground) {
                        old.setShown(null, null);
                    }
                }
            }
        }
        if (switched) {
            if (fg && next != null) {
                next.show();
            }
            synchronized (lcduiLock) {
                displayPeer.show(this, current);
                if (item instanceof Item && current instanceof Form && ((Form) current).formPeer != null) {
                    ((Form) current).formPeer.focusItem((Form) current, (Item) item);
                }
                if (inBackground) {
                    displayPeer.resume(this);
                    inBackground = false;
                }
            }
            if (fg) {
                if (old != null) {
                    old.hide();
                }
                synchronized (lcduiLock) {
                    if (next != null) {
                        next.setShown(this, null);
                    }
                }
            }
        }
        runSerialBatch();
    }

    /**
     * Runs the callSerially batch queued so far, outside the lock. The batch is this call's own:
     * a callback that waits for a permission answer serves this display's events meanwhile
     * (handleEvents again, on this thread), and that inner call runs the later batches while the
     * rest of this one waits for the callback to return.
     */
    private void runSerialBatch() {
        Runnable[] batch;
        int count;
        synchronized (lcduiLock) {
            count = serialCount;
            if (count == 0) {
                return;
            }
            batch = serialQueue;
            // The spare array is taken while an outer call still runs its batch from it.
            serialQueue = runQueue != null ? runQueue : new Runnable[batch.length];
            runQueue = null;
            serialCount = 0;
        }
        for (int i = 0; i != count; i++) {
            Runnable r = batch[i];
            batch[i] = null;
            try {
                r.run();
            } catch (Throwable t) {
                DisplayListeners.notifyFirst(t);
            }
        }
        synchronized (lcduiLock) {
            if (runQueue == null) {
                runQueue = batch;
            }
        }
    }

    void toBackground() {
        Displayable c = current;
        if (c != null && !inBackground) {
            synchronized (lcduiLock) {
                c.setShown(null, null);
            }
            c.hide();
        }
        synchronized (lcduiLock) {
            NetworkIndicator.clearTarget(indicatorHook);
            displayPeer.toBackground(this);
            foregroundDisplay = null;
            inBackground = true;
        }
    }

    void toForeground() {
        Displayable c;
        synchronized (lcduiLock) {
            foregroundDisplay = this;
            sharedDisplay = this;
            inBackground = false;
            displayPeer.toForeground(this);
            NetworkIndicator.setTarget(indicatorHook);
            // The screen current as this display comes to the front is the one to show: a switch
            // that runs from here on sees the display in front and shows its own screen (a
            // current read later would be that screen, notified twice: a game's loop started twice).
            c = current;
        }
        if (c != null && !inBackground) {
            c.show();
            synchronized (lcduiLock) {
                c.setShown(this, null);
            }
        }
    }

    /** The application manager's view of displays. */
    static final class Access extends DisplayAccess {
        public Object createDisplay(String owner, int flags) {
            return Display.createDisplay(owner, flags);
        }

        public void switchForeground(Object from, Object to) {
            Display.switchForeground((Display) from, (Display) to);
        }

        public void spawn(Object display, boolean start) {
            ((Display) display).spawn(start);
        }

        public Object currentDisplay() {
            return Display.currentDisplay();
        }

        public void flushForeground() {
            Display d = foregroundDisplay;
            if (d != null) {
                d.flush(0, 0, 0, 0);
            }
        }

        public void rotateScreen(int state) {
            ScreenInfo.rotate(state);
        }

        public void requestScreenRotation(Object display) {
            ((Display) display).requestScreenRotation();
        }

        public void hold(Object display, Object question) {
            ((Display) display).hold((Displayable) question);
        }

        public void release(Object display) {
            ((Display) display).release();
        }
    }
}

package javax.microedition.lcdui;

import com.mivo.util.IntHashtable;
import com.mivo.util.UnsyncVector;
import com.mivo.vm.EventListenerRegistry;
import com.mivo.vm.EventLoop;

/**
 * The one object per Display that joins the lcdui classes to the native form window: it is the
 * peer of the Display and of every shown Displayable and builds the native screen of a
 * Displayable in a fixed order of native calls. Its parts: the handle and command-id maps
 * (PeerMaps), the Canvas repaint path and off-screen buffer (CanvasRepaint); the device
 * capabilities (DeviceCaps) and the debug dump (PeerDump) are shared by every bridge.
 *
 * Every call from the lcdui classes holds Display.lcduiLock; paints also hold the repaint's
 * paintLock (taken first). The maps describe exactly the native screen that is up; a new show
 * empties them and clears every data field before it builds the next screen.
 */
final class NativePeerBridge implements DisplayPeer, CanvasPeer, FormPeer, ItemPeer {
    // Displayable kinds of the native frame.
    static final int KIND_LIST = 1;
    static final int KIND_TEXT_BOX = 2;
    static final int KIND_ALERT = 3;
    static final int KIND_FORM = 4;
    static final int KIND_CANVAS = 5;
    static final int KIND_GAME_CANVAS = 6;

    Display display;
    DisplayDeviceControl deviceControl;
    EventLoop eventLoop;
    Displayable shown;
    Ticker shownTicker;
    int upcallHandle;
    final PeerMaps maps = new PeerMaps();
    /** The maps' screen table (tests map their handles through it). */
    final IntHashtable screenMap = maps.screenMap;
    final CanvasRepaint repaint = new CanvasRepaint(this);
    /** The screen turned while the shown Canvas painted: the paint's end applies the turn. */
    boolean turnPending;

    /** Made and registered (event 501) with the first bridge: image classes initialise at start-up. */
    static UiUpcallListener upcallListener;
    /** The last id tickerId gave a Ticker. */
    static int tickerIds;

    NativePeerBridge() {
        eventLoop = new EventLoop();
        deviceControl = new DisplayDeviceControl(eventLoop);
        createUiQueue();
        upcallHandle = listener().register(this);
    }

    private static synchronized UiUpcallListener listener() {
        if (upcallListener == null) {
            upcallListener = new UiUpcallListener();
            EventListenerRegistry.getInstance().register(UiUpcallListener.EVENT_ID, upcallListener);
            DeviceCaps.readDisplayInfo();
        }
        return upcallListener;
    }

    void setDisplay(Display d) {
        display = d;
    }

    // --- DisplayPeer

    public void resume(Display d) {
    }

    public void show(Display d, Displayable s) {
        if (s != shown) {
            showDisplayable(s, true);
        }
    }

    public void toBackground(Display d) {
        eventLoop.disconnect();
        clearBackground();
        show(d, null);
    }

    public void toForeground(Display d) {
        eventLoop.connect();
        setBackground(upcallHandle);
        show(d, d.shownOrPending());
    }

    public void rotate(Display d) {
        if (shown == null) {
            return;
        }
        if (shown instanceof Canvas && ((Canvas) shown).isPainting()) {
            System.err.println("The midlet is painting, just ingore the rotate");
            turnPending = true;
            return;
        }
        turnPending = false;
        showDisplayable(shown, false);
        // A game's buffer turns first, so that its sizeChanged finds the turned picture; the
        // canvas then paints for its new size.
        Canvas canvas = shown instanceof Canvas ? (Canvas) shown : null;
        if (canvas != null && canvas.gameBuffer != null) {
            canvas.gameBuffer.sizeChanged(displayableWidth(), displayableHeight(true));
        }
        shown(d, shown, null);
        if (canvas != null) {
            canvas.repaint();
        }
    }

    /**
     * Applies the turn that came while the shown Canvas painted (its paint has ended): the Canvas
     * is told its new size and paints again. False when none is pending. Under lcduiLock.
     */
    boolean turnAfterPaint() {
        if (!turnPending) {
            return false;
        }
        rotate(display);
        return true;
    }

    /** Builds the native screen of d (null: an empty screen). */
    void showDisplayable(Displayable d, boolean reset) {
        if (reset) {
            repaint.dropPending();
            // The new screen is laid out for the screen as it is now.
            turnPending = false;
        }
        if (shown instanceof Form) {
            // Where the user had scrolled to and the row of the focused choice, for the Form's next
            // show (an Alert over it and back).
            Form f = (Form) shown;
            f.lastScroll = formScroll(shown.data);
            Item last = f.lastFocused;
            f.lastRow = f.lastScroll >= 0 && last != null && last.data != 0 ? choiceRow(last.data) : -1;
        }
        if (shown != null) {
            setPeers(shown, null);
        }
        focusedItem = null;
        if (traversingItem != null) {
            CustomItem left = traversingItem;
            traversingItem = null;
            left.fireTraverseOut();
        }
        displayReset();
        maps.clear();
        CanvasRepaint.screenChanged();
        shown = d;
        shownTicker = d == null ? null : d.ticker;
        if (d == null) {
            return;
        }
        int kind;
        if (d instanceof Canvas) {
            kind = isGameCanvas(d) ? KIND_GAME_CANVAS : KIND_CANVAS;
        } else {
            kind = screenKind(d);
        }
        setTitle(d.title);
        if (d.ticker != null) {
            setTicker(d.ticker.text, tickerId(d.ticker));
        }
        int n = d.commands.size();
        for (int i = 0; i < n; i++) {
            Command c = (Command) d.commands.elementAt(i);
            addNativeCommand(c, i == n - 1);
        }
        maps.putDisplayable(showScreen(kind, d instanceof Canvas && ((Canvas) d).fullScreen), d);
        if (!(d instanceof Canvas)) {
            ScreenContent.build(this, (Screen) d);
        }
        if (d instanceof Form) {
            // A Form shown again goes on where the user left it: the same focus, and scrolled as
            // it was, though the pen may have left the focused item out of view (setCurrentItem
            // may still move on).
            Form f = (Form) d;
            Item last = f.lastFocused;
            int focus = last != null && last.parent == d ? last.data : 0;
            if (f.lastScroll >= 0) {
                restoreForm(focus, f.lastScroll, f.lastRow);
            } else if (focus != 0) {
                focusNativeItem(focus);
            }
        }
        setPeers(d, this);
    }

    static int screenKind(Displayable d) {
        if (d instanceof Form) {
            return KIND_FORM;
        }
        if (d instanceof List) {
            return KIND_LIST;
        }
        if (d instanceof TextBox) {
            return KIND_TEXT_BOX;
        }
        if (d instanceof Alert) {
            return KIND_ALERT;
        }
        throw new IllegalArgumentException("no native screen for a Displayable of " + d.getClass().getName());
    }

    static boolean isGameCanvas(Object o) {
        return o instanceof javax.microedition.lcdui.game.GameCanvas;
    }

    void setPeers(Displayable d, NativePeerBridge peer) {
        if (d instanceof Canvas) {
            ((Canvas) d).setCanvasListener(peer);
        } else if (d instanceof Form) {
            ((Form) d).setFormListener(peer, peer);
        } else if (d instanceof List) {
            ((List) d).setListListener(peer);
        } else if (d instanceof TextBox) {
            ((TextBox) d).setTextBoxListener(peer);
        } else if (d instanceof Alert) {
            ((Alert) d).setAlertListener(peer, peer);
        } else {
            throw new IllegalArgumentException("no peer for a Displayable of " + d.getClass().getName());
        }
    }

    private void addNativeCommand(Command c, boolean rebuild) {
        int id = maps.registerCommand(c);
        addCommand(id, c.type, c.priority, nativeLabel(c), nativeLongLabel(c), rebuild);
    }

    /** The built-in commands carry empty labels: the soft keys show texts of their own. */
    static String nativeLabel(Command c) {
        if (c == Alert.DISMISS_COMMAND) {
            return "Done";
        }
        return c.label;
    }

    /** The long label the soft keys and menus show where it fits; null for none. */
    static String nativeLongLabel(Command c) {
        return c == Alert.DISMISS_COMMAND ? null : c.longLabel;
    }

    // --- DisplayablePeer

    public void shown(Display d, Displayable s, Object item) {
        if (s instanceof Canvas) {
            s.fireSizeChanged(displayableWidth(), heightOf(s));
        } else if (s instanceof Form) {
            s.fireSizeChanged(widthOf(s), heightOf(s));
        } else if (s instanceof Alert && ((Alert) s).type != null) {
            ((Alert) s).type.playSound(d);
        }
    }

    // --- FormPeer: the native screen of a Form, List, TextBox or Alert

    public void itemsChanging(Form form, Item item, int index, int count) {
        for (int i = 0; i < count; i++) {
            Item old = form.get(index + i);
            maps.forgetItem(old);
        }
        if (count > 0) {
            deleteItems(index, count);
        }
    }

    public void itemsChanged(Form form, Item item, int index, int count) {
        if (item != null) {
            ScreenContent.putItem(this, item, index, true);
        }
    }

    public void setItemStateListener(Form form, ItemStateListener l) {
    }

    public void contentChanged(Screen s) {
        if (s.data != 0) {
            ScreenContent.refresh(this, s);
        }
    }

    public void focusItem(Form form, Item item) {
        if (item.data != 0) {
            focusNativeItem(item.data);
        }
    }

    // --- ItemPeer: each change hands the control the item's whole description again

    public void setLabel(Item item, String label) {
        valueChanged(item);
    }

    public void setLayout(Item item, int layout) {
        valueChanged(item);
    }

    public void setPreferredSize(Item item, int width, int height) {
        valueChanged(item);
    }

    public void addCommand(Item item, Command c) {
        valueChanged(item);
    }

    public void removeCommand(Item item, Command c) {
        valueChanged(item);
    }

    public void setDefaultCommand(Item item, Command c) {
        valueChanged(item);
    }

    public void setItemCommandListener(Item item, ItemCommandListener l) {
    }

    public void valueChanged(Item item) {
        if (item.isInsideAlert()) {
            Alert a = ((Gauge) item).alert;
            contentChanged(a);
        } else if (item.data != 0) {
            ScreenContent.putItem(this, item, -1, false);
        }
    }

    /** The item of the shown Form that has the focus (upcall kind 4), or null. */
    Item focusedItem;

    void focusChanged(Item item) {
        focusedItem = item;
        if (item != null && shown instanceof Form && item.parent == shown) {
            ((Form) shown).lastFocused = item;
        }
    }

    /** The CustomItem that holds the focus (from the traversal into it until kind 33), or null. */
    CustomItem traversingItem;

    /**
     * A traversal into or inside a CustomItem (upcall kind 32). The traversal that brings the focus
     * in always keeps it: an item that answers false there has no internal traversal and is
     * focused as a whole. Once inside, true keeps the focus and false lets the native form move it
     * on; traverseOut then comes once, when the form reports that the focus left (kind 33).
     */
    void traverse(CustomItem item, int dir, int viewportWidth, int viewportHeight, int[] rect) {
        boolean entering = traversingItem != item;
        boolean keep = item.fireTraverse(dir, viewportWidth, viewportHeight, rect) || entering;
        traversingItem = item;
        synchronized (Display.lcduiLock) {
            if (item.data != 0) {
                customItemTraverse(item.data, keep ? 1 : 0, dir);
            }
        }
    }

    /** The focus left a CustomItem (upcall kind 33). */
    void traverseOut(CustomItem item) {
        if (traversingItem == item) {
            traversingItem = null;
        }
        item.fireTraverseOut();
    }

    /**
     * CustomItems waiting for a paint; each is painted once however often it asked. An item the
     * user cannot see (before its showNotify, after its hideNotify) is not painted: it owes the
     * paint, which its next showNotify asks for, so showNotify always comes first.
     */
    final UnsyncVector paintRequests = new UnsyncVector(4, 0);

    public void requestPaint(CustomItem item) {
        if (!item.visible) {
            item.paintOwed = true;
            return;
        }
        if (paintRequests.indexOfIdentity(item, 0) >= 0) {  // the MIDlet's equals must not run here
            return;
        }
        paintRequests.addElement(item);
        if (paintRequests.size() == 1) {
            display.requestCallSerially(new CustomPaint(this));
        }
    }

    /** Paints the waiting CustomItems outside the lock, then hands their pixels over under it. */
    void paintCustomItems() {
        Object[] waiting;
        synchronized (Display.lcduiLock) {
            waiting = new Object[paintRequests.size()];
            paintRequests.copyInto(waiting);
            paintRequests.removeAllElements();
        }
        for (int i = 0; i < waiting.length; i++) {
            CustomItem ci = (CustomItem) waiting[i];
            synchronized (Display.lcduiLock) {
                if (!ci.visible) {
                    ci.paintOwed = true;  // hidden since it asked: painted after its next showNotify
                    continue;
                }
            }
            Image img = ci.paintContent(customContentWidth(ci), customContentHeight(ci));
            synchronized (Display.lcduiLock) {
                ci.content = img;
                if (ci.data != 0) {
                    ScreenContent.putItem(this, ci, -1, false);
                }
            }
        }
    }

    /**
     * The size a CustomItem's content is painted at: its preferred size, held to the layout width
     * and two thirds of the content height. An item not painted yet is laid out at this size too,
     * so the Form does not move when its first paint comes (after its showNotify).
     */
    static int customContentWidth(CustomItem ci) {
        int w = ci.preferredWidth > 0 ? ci.preferredWidth : ci.nativePreferredWidth();
        return Math.min(w, contentWidth());
    }

    static int customContentHeight(CustomItem ci) {
        int h = ci.preferredHeight > 0 ? ci.preferredHeight : ci.nativePreferredHeight();
        return Math.min(h, contentHeight(false) * 2 / 3);
    }

    static final class CustomPaint implements Runnable {
        private final NativePeerBridge bridge;

        CustomPaint(NativePeerBridge bridge) {
            this.bridge = bridge;
        }

        public void run() {
            bridge.paintCustomItems();
        }
    }

    public int getCaretPosition(Object owner) {
        int h = owner instanceof Item ? ((Item) owner).data : ((Displayable) owner).data;
        return h == 0 ? 0 : caretPosition(h);
    }

    public void hidden(Display d, Displayable s) {
    }

    public void setTitle(Displayable s, String title) {
        setTitle(title);
    }

    public void setTicker(Displayable s, Ticker t, String text) {
        shownTicker = t;
        setTicker(t == null ? null : text, t == null ? 0 : tickerId(t));
    }

    /**
     * The number by which the native band knows a Ticker, given on its first show: the band keeps
     * each Ticker's scroll position under it, so another screen with the same Ticker continues
     * where the last one stopped.
     */
    static int tickerId(Ticker t) {
        if (t.id <= 0) {
            t.id = ++tickerIds;
        }
        return t.id;
    }

    public void addCommand(Displayable s, Command c) {
        addNativeCommand(c, true);
    }

    public void removeCommand(Displayable s, Command c) {
        if (c.data != null) {
            removeCommand(((Integer) c.data).intValue(), true);
        }
    }

    public void setCommands(Displayable s) {
        if (s.data == 0) {
            return;
        }
        int n = s.commands.size();
        removeCommand(0, n == 0);
        for (int i = 0; i < n; i++) {
            addNativeCommand((Command) s.commands.elementAt(i), i == n - 1);
        }
    }

    public void setCommandListener(Displayable s, CommandListener l) {
    }

    // --- CanvasPeer

    public void setFullScreenMode(Canvas c, boolean mode) {
        setFullScreen(c.data, mode);
    }

    // --- sizes

    int widthOf(Displayable d) {
        if (d instanceof Canvas) {
            return displayableWidth();
        }
        return contentWidth();
    }

    int heightOf(Displayable d) {
        if (d instanceof Canvas && ((Canvas) d).fullScreen) {
            return displayableHeight(true);
        }
        if (d instanceof Canvas && d.ticker != null) {
            // The ticker band takes a Canvas's height as it takes a Screen's content's.
            return displayableHeight(false) - (contentHeight(false) - contentHeight(true));
        }
        return d instanceof Canvas ? displayableHeight(false) : contentHeight(d.ticker != null);
    }

    // --- pass-throughs of the native side that do no work

    static int eventPassThrough(int a) {
        return a;
    }

    // --- natives of the form window (graphics/peer_natives.cpp)

    /** Takes one more reference to the host's UI upcall queue (made by the first). */
    static native void createUiQueue();

    /** Drops one reference to the UI upcall queue. */
    static native void releaseUiQueue();

    /** The UI posters send to this upcall handle from now on. */
    static native void setBackground(int handle);

    /** The UI posters post nothing from now on. */
    static native void clearBackground();

    /** Leaves full-screen mode, empties the frame and restarts the command ids. */
    static native void displayReset();

    static native int nextCommandId();

    static native int setTitle(String title);

    /** The ticker band's text (null: no band) and the Ticker's id (tickerId). */
    static native int setTicker(String text, int tickerId);

    static native int addCommand(int id, int type, int priority, String label, String longLabel, boolean rebuild);

    static native int removeCommand(int id, boolean rebuild);

    /** Shows a screen of the kind: its handle, from the displayable counter. */
    static native int showScreen(int kind, boolean fullScreen);

    static native int currentScreenHandle();

    static native int setFullScreen(int handle, boolean mode);

    /** Copies the rectangle of the image to the canvas area (throttled to one every 40 ms). */
    static native void flush(Image image, int x, int y, int w, int h);

    static native int displayableWidth();

    static native int displayableHeight(boolean fullScreen);

    /** Word n of the host's screen description (0 width, 1 usable height, 5 depth, 6 flags). */
    static native int displayInfo(int n);

    static native int displayGetColor(int spec);

    // --- natives of the screens and items (graphics/peer_natives.cpp)

    /** A new handle for an item's native control (never 0). */
    static native int newItemHandle();

    /**
     * Hands the shown screen one item's description: inserted at index (insert true) or in place
     * of the item with the same handle. ints, texts and images are laid out as FormItems says.
     */
    static native int putItem(int handle, int index, boolean insert, int kind, String label, int[] ints,
                              String[] texts, Image[] images, int[] commands, String[] commandLabels);

    /** Removes count items of the shown screen from index on. */
    static native int deleteItems(int index, int count);

    static native int focusNativeItem(int handle);

    /** The scroll position of the Form of a screen handle; -1 when another screen is shown. */
    static native int formScroll(int screen);

    /**
     * A Form shown again: the focus to the item of a handle (0: none), on a row when it is a
     * choice (-1: its selection), and the Form scrolled to a position, whether the item is in
     * view there or not.
     */
    static native int restoreForm(int focusHandle, int scroll, int row);

    /** The highlighted row of a choice item on the shown screen; -1 for another item. */
    static native int choiceRow(int handle);

    static native int caretPosition(int handle);

    /** A CustomItem's answer to a traversal; with result 0 the native form moves the focus on. */
    static native int customItemTraverse(int handle, int result, int direction);

    /** The width items are laid out in, and the height of a screen's content area. */
    static native int contentWidth();

    static native int contentHeight(boolean ticker);

    static native void playSound(int code);
}

package javax.microedition.lcdui;

import com.mivo.midp.lcdui.DisplayListeners;
import com.mivo.util.IntHashtable;
import com.mivo.util.UnsyncVector;
import com.mivo.vm.EventListenerRegistry;
import com.mivo.vm.EventLoop;

/**
 * The one object per Display that joins the lcdui classes to the native form window: it is the
 * peer of the Display and of every shown Displayable, maps native handles and command ids back to
 * Java objects, builds the native screen of a Displayable in a fixed order of native calls,
 * queues repaint requests and keeps the off-screen buffer Canvases paint into.
 *
 * Every call from the lcdui classes holds Display.lcduiLock; paints also hold paintLock (taken
 * first). requestLock and parkLock are short inner locks never held while application code runs.
 * The maps describe exactly the native screen that is up; a new show empties them and clears
 * every data field before it builds the next screen.
 */
final class NativePeerBridge implements DisplayPeer, CanvasPeer, DeviceCapsPeer, FormPeer, ItemPeer {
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
    final Object paintLock = new Object();
    int bufferWidth;
    int bufferHeight;
    int upcallHandle;
    final IntHashtable screenMap = new IntHashtable(16);
    final IntHashtable commandMap = new IntHashtable(16);
    final Object parkLock = new Object();
    UnsyncVector parkedIn = new UnsyncVector(10, 0);
    UnsyncVector parkedOut = new UnsyncVector(10, 0);
    final UnsyncVector pendingRequests = new UnsyncVector(10, 0);
    final Object requestLock = new Object();
    final PeerRequestQueue requestQueue;

    /** Made and registered (event 501) with the first bridge: image classes initialise at start-up. */
    static UiUpcallListener upcallListener;
    static Graphics backBuffer;
    static Image backImage;
    /** A new screen was shown since the buffer was last handed out: it starts white again. */
    static boolean backBufferStale;
    /** The last id tickerId gave a Ticker. */
    static int tickerIds;

    // The screen description of the native graphics layer.
    static int screenWidth;
    static int screenHeight;
    static int alphaLevels;
    static int colorDepth;
    static boolean colorFlag;
    static boolean pointerFlag;
    static boolean repeatFlag;
    static boolean doubleBufferFlag;

    NativePeerBridge() {
        requestQueue = new PeerRequestQueue(this);
        eventLoop = new EventLoop();
        deviceControl = new DisplayDeviceControl(eventLoop);
        createUiQueue();
        upcallHandle = listener().register(this);
    }

    private static synchronized UiUpcallListener listener() {
        if (upcallListener == null) {
            upcallListener = new UiUpcallListener();
            EventListenerRegistry.getInstance().register(UiUpcallListener.EVENT_ID, upcallListener);
            readDisplayInfo();
        }
        return upcallListener;
    }

    void setDisplay(Display d) {
        display = d;
    }

    static void readDisplayInfo() {
        screenWidth = displayInfo(0);
        screenHeight = displayInfo(1);
        colorDepth = displayInfo(5);
        int flags = displayInfo(6);
        colorFlag = (flags & 1) != 0;
        pointerFlag = (flags & 2) != 0;
        repeatFlag = (flags & 8) != 0;
        doubleBufferFlag = (flags & 16) != 0;
        alphaLevels = 256;  // the engine blends images with 8-bit alpha
    }

    // --- lookups for the upcall events

    /** Screens and items share the map: a handle that names an item is no screen. */
    Displayable lookupDisplayable(int handle) {
        Object o = handle == 0 ? null : screenMap.get(handle);
        return o instanceof Displayable ? (Displayable) o : null;
    }

    Item lookupItem(int handle) {
        Object o = handle == 0 ? null : screenMap.get(handle);
        return o instanceof Item && ((Item) o).data == handle ? (Item) o : null;
    }

    Command lookupCommand(int id) {
        return id == 0 ? null : (Command) commandMap.get(id);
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
        show(d, d.getCurrent());
    }

    public void rotate(Display d) {
        if (shown == null) {
            return;
        }
        if (shown instanceof Canvas && ((Canvas) shown).isPainting()) {
            System.err.println("The midlet is painting, just ingore the rotate");
            return;
        }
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

    /** Builds the native screen of d (null: an empty screen). */
    void showDisplayable(Displayable d, boolean reset) {
        if (reset) {
            UnsyncVector run = null;
            synchronized (requestLock) {
                if (!pendingRequests.isEmpty()) {
                    synchronized (parkLock) {
                        run = parkedIn;
                        parkedIn = parkedOut;
                        parkedOut = run;
                    }
                    pendingRequests.removeAllElements();
                }
            }
            if (run != null) {
                // The Runnables waited for a paint that will not come; they join the display's
                // queue, so they run after this switch and outside the library's lock.
                for (int i = 0; i < run.size(); i++) {
                    display.requestCallSerially((Runnable) run.elementAt(i));
                }
                run.removeAllElements();
            }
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
        clearMaps();
        // The off-screen buffer stays for the next Canvas: getCanvasGraphics reuses it while it
        // covers the canvas (white again, as a new one would be), so switching screens makes no
        // new full-screen image each time.
        backBufferStale = true;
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
        int h = showScreen(kind, d instanceof Canvas && ((Canvas) d).fullScreen);
        d.setData(h);
        screenMap.put(h, d);
        if (!(d instanceof Canvas)) {
            ScreenContent.build(this, (Screen) d);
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
        throw new IllegalArgumentException(String.valueOf(d));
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
            throw new IllegalArgumentException(String.valueOf(d));
        }
    }

    private void clearMaps() {
        for (java.util.Enumeration e = commandMap.elements(); e.hasMoreElements();) {
            ((Command) e.nextElement()).data = null;
        }
        for (java.util.Enumeration e = screenMap.elements(); e.hasMoreElements();) {
            Object o = e.nextElement();
            if (o instanceof Displayable) {
                ((Displayable) o).data = 0;
            } else {
                ((Item) o).data = 0;
            }
        }
        commandMap.clear();
        screenMap.clear();
    }

    /** The command's id, registered on first use while its screen is up. */
    int registerCommand(Command c) {
        if (c.data == null) {
            int id = nextCommandId();
            commandMap.put(id, c);
            c.data = new Integer(id);
        }
        return ((Integer) c.data).intValue();
    }

    private void addNativeCommand(Command c, boolean rebuild) {
        int id = registerCommand(c);
        addCommand(id, c.type, c.priority, nativeLabel(c), rebuild);
    }

    /** The built-in commands carry empty labels: the soft keys show texts of their own. */
    static String nativeLabel(Command c) {
        if (c == Alert.DISMISS_COMMAND) {
            return "Done";
        }
        return c.label;
    }

    // --- DisplayablePeer

    public void shown(Display d, Displayable s, Object item) {
        if (s instanceof Canvas) {
            Canvas c = (Canvas) s;
            s.fireSizeChanged(displayableWidth(), displayableHeight(c.fullScreen));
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
            forgetItem(old);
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

    void forgetItem(Item item) {
        // Its map entry stays until the next show; lookupItem no longer answers it.
        item.data = 0;
    }

    int registerItem(Item item) {
        if (item.data == 0) {
            int h = newItemHandle();
            item.data = h;
            screenMap.put(h, item);
            if (item instanceof CustomItem) {
                ((CustomItem) item).inView = false;  // the new control reports when it comes into view
            }
        }
        return item.data;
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

    /** CustomItems waiting for a paint; each is painted once however often it asked. */
    final UnsyncVector paintRequests = new UnsyncVector(4, 0);

    public void requestPaint(CustomItem item) {
        if (paintRequests.contains(item)) {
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
        int width = contentWidth();
        int height = contentHeight(false) * 2 / 3;
        for (int i = 0; i < waiting.length; i++) {
            CustomItem ci = (CustomItem) waiting[i];
            int w = ci.preferredWidth > 0 ? ci.preferredWidth : ci.nativePreferredWidth();
            int h = ci.preferredHeight > 0 ? ci.preferredHeight : ci.nativePreferredHeight();
            Image img = ci.paintContent(Math.min(w, width), Math.min(h, height));
            synchronized (Display.lcduiLock) {
                ci.content = img;
                if (ci.data != 0) {
                    ScreenContent.putItem(this, ci, -1, false);
                }
            }
        }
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

    // --- DeviceCapsPeer

    public int getWidth() {
        return screenWidth;
    }

    public int getHeight() {
        return screenHeight;
    }

    public boolean isColor() {
        return colorFlag;
    }

    public int numColors() {
        return 1 << (colorDepth & 31);
    }

    public int numAlphaLevels() {
        return alphaLevels;
    }

    public boolean hasPointerEvents() {
        return pointerFlag;
    }

    public boolean hasPointerMotionEvents() {
        return pointerFlag;
    }

    public boolean hasRepeatEvents() {
        return repeatFlag;
    }

    public boolean isDoubleBuffered() {
        return doubleBufferFlag;
    }

    public boolean customItemPointerPress() {
        return pointerFlag;
    }

    public boolean customItemPointerDrag() {
        return pointerFlag;
    }

    public boolean customItemKeyRepeat() {
        return repeatFlag;
    }

    // --- sizes

    int widthOf(Displayable d) {
        if (d instanceof Canvas) {
            return displayableWidth();
        }
        return contentWidth();
    }

    int heightOf(Displayable d) {
        if (d instanceof Canvas) {
            return displayableHeight(((Canvas) d).fullScreen);
        }
        return contentHeight(d.ticker != null);
    }



    // --- repaints and the off-screen buffer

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
        display.requestCallSerially(requestQueue);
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
        int w = displayableWidth();
        int h = displayableHeight(c.fullScreen);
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

    /** Paints the whole canvas and puts it on the screen; then the Runnables parked behind it. */
    void repaintAll(Canvas c) {
        UnsyncVector out = swapParked();
        Graphics g = getCanvasGraphics(c);
        int w = displayableWidth();
        int h = displayableHeight(c.fullScreen);
        c.firePaint(g, 0, 0, w, h);
        if (c.data != 0) {
            flush(backImage, 0, 0, w, h);
        }
        runParked(out);
    }

    void repaintRegion(Canvas c, int x, int y, int w, int h) {
        UnsyncVector out = swapParked();
        Graphics g = getCanvasGraphics(c);
        g.clipRect(x, y, w, h);
        c.firePaint(g, x, y, w, h);
        if (c.data != 0) {
            flush(backImage, x, y, w, h);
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
                flush(backImage, 0, 0, backImage.getWidth(), backImage.getHeight());
            }
        } else {
            if (image != null) {
                g.drawRegion(image, x, y, w, h, 0, x, y, Graphics.TOP | Graphics.LEFT);
            }
            if (c.data != 0) {
                flush(backImage, x, y, w, h);
            }
        }
    }

    /** The host's wake timer: the whole buffer once more (a throttled flush may have been dropped). */
    void flushAll() {
        if (backImage != null && shown != null && shown.data != 0) {
            flush(backImage, 0, 0, backImage.getWidth(), backImage.getHeight());
        }
    }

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

    // --- peer dump (upcall kinds 34, 36 and 37), a developer's view of the tables on System.err

    void dumpMaps() {
        System.err.println("Displayable/Item Map:");
        dumpMap(screenMap);
        System.err.println("Command Map:");
        dumpMap(commandMap);
    }

    /** One line per entry, the keys in ascending order. */
    private static void dumpMap(IntHashtable map) {
        int[] keys = map.keyArray();
        for (int i = 1; i < keys.length; i++) {
            int k = keys[i];
            int j = i - 1;
            while (j >= 0 && keys[j] > k) {
                keys[j + 1] = keys[j];
                j--;
            }
            keys[j + 1] = k;
        }
        for (int i = 0; i < keys.length; i++) {
            System.err.println("  " + keys[i] + " -> " + describe(map.get(keys[i])));
        }
    }

    private static String describe(Object o) {
        if (o instanceof Command) {
            return o.toString() + ":\"" + ((Command) o).label + "\"";
        }
        if (o instanceof Displayable) {
            return o.toString() + ":\"" + ((Displayable) o).title + "\"";
        }
        if (o instanceof Item) {
            return o.toString() + ":\"" + ((Item) o).label + "\"";
        }
        return String.valueOf(o);
    }

    void dumpDisplayable(Displayable d) {
        if (d == null) {
            System.err.println("Displayable null");
            return;
        }
        System.err.println(d.getClass().getName());
        System.err.println("  title = " + d.title);
        System.err.println("  ticker = " + (d.ticker == null ? null : d.ticker.text));
        if (d instanceof Canvas) {
            System.err.println("  fullscreen = " + ((Canvas) d).fullScreen);
        } else if (d instanceof Form) {
            System.err.println("  size = " + ((Form) d).size());
        } else if (d instanceof List) {
            List l = (List) d;
            for (int i = 0; i < l.size(); i++) {
                System.err.println("  item[" + i + "] = [" + (l.isSelected(i) ? "X" : "_") + "] " + l.getString(i));
            }
        } else if (d instanceof TextBox) {
            System.err.println("  string = " + ((TextBox) d).getString());
        } else if (d instanceof Alert) {
            System.err.println("  string = " + ((Alert) d).text);
            System.err.println("  timeout = " + ((Alert) d).timeout);
        } else {
            System.err.println("Unknown Displayable " + d.getClass().getName());
        }
    }

    void dumpItem(Item item) {
        if (item == null) {
            System.err.println("Item null");
            return;
        }
        System.err.println(item.getClass().getName());
        System.err.println("  label = " + item.label);
        if (item instanceof DateField) {
            java.util.Date date = ((DateField) item).getDate();
            System.err.println("  date = " + (date == null ? "null" : String.valueOf(date.getTime())));
        } else if (item instanceof Gauge) {
            System.err.println("  value = " + ((Gauge) item).value);
            System.err.println("  maxValue = " + ((Gauge) item).maxValue);
        } else if (item instanceof StringItem) {
            System.err.println("  appearance = " + ((StringItem) item).currentAppearance);
        } else if (item instanceof ImageItem) {
            System.err.println("  appearance = " + ((ImageItem) item).currentAppearance);
        } else if (!(item instanceof ChoiceGroup || item instanceof CustomItem || item instanceof Spacer
                || item instanceof TextField)) {
            System.err.println("Unknown Item " + item.getClass().getName());
        }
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

    static native int addCommand(int id, int type, int priority, String label, boolean rebuild);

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

    static native int caretPosition(int handle);

    /** A CustomItem's answer to a traversal; with result 0 the native form moves the focus on. */
    static native int customItemTraverse(int handle, int result, int direction);

    /** The width items are laid out in, and the height of a screen's content area. */
    static native int contentWidth();

    static native int contentHeight(boolean ticker);

    static native void playSound(int code);
}

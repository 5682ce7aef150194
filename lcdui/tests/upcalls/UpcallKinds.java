package javax.microedition.lcdui;

import com.mivo.midp.lcdui.DisplayListener;
import com.mivo.midp.lcdui.DisplayListeners;
import com.mivo.midp.lcdui.ItemCommandsList;
import com.mivo.midp.lcdui.NetworkIndicator;
import com.mivo.midp.lcdui.NetworkIndicatorHandler;

/**
 * The Java side of the UI upcall events: each kind's items as the posters write them, decoded by
 * UiUpcallEvent against a bridge whose maps the test fills, run straight (not through a Display).
 * Handles that resolve to nothing, kinds out of range and unknown actions are dropped; what an
 * application callback throws goes to the first list of DisplayListeners and nowhere else.
 */
public class UpcallKinds {
    static final StringBuffer trace = new StringBuffer();

    static void note(String s) {
        trace.append(trace.length() == 0 ? "" : "; ").append(s);
    }

    static void run(NativePeerBridge bridge, String what, int[] words) {
        Object[] items = new Object[words.length];
        for (int i = 0; i < words.length; i++) {
            items[i] = new int[] {words[i]};
        }
        try {
            new UiUpcallEvent(bridge, items).run();
        } catch (Throwable t) {
            note("threw " + t);
        }
        System.out.println(what + ": " + (trace.length() == 0 ? "-" : trace.toString()));
        trace.setLength(0);
    }

    static final class KeyCanvas extends Canvas {
        protected void paint(Graphics g) {
        }

        protected void keyPressed(int k) {
            if (k == 49) {
                throw new IllegalStateException("from keyPressed");
            }
            note("pressed " + k);
        }

        protected void keyRepeated(int k) {
            note("repeated " + k);
        }

        protected void keyReleased(int k) {
            note("released " + k);
        }

        protected void pointerPressed(int x, int y) {
            note("pen down " + x + "," + y);
        }
    }

    /** A CustomItem whose traverse answers from a list (then false), tracing its callbacks. */
    static final class Traced extends CustomItem {
        private final boolean[] answers;
        private int calls;

        Traced(String label, boolean[] answers) {
            super(label);
            this.answers = answers;
        }

        protected int getMinContentWidth() {
            return 10;
        }

        protected int getMinContentHeight() {
            return 10;
        }

        protected int getPrefContentWidth(int h) {
            return 10;
        }

        protected int getPrefContentHeight(int w) {
            return 10;
        }

        protected void paint(Graphics g, int w, int h) {
        }

        protected boolean traverse(int dir, int vw, int vh, int[] rect) {
            boolean answer = calls < answers.length && answers[calls];
            calls++;
            note("traverse " + dir + " -> " + answer);
            return answer;
        }

        protected void traverseOut() {
            note("traverseOut");
        }

        protected void showNotify() {
            note("showNotify");
        }

        protected void hideNotify() {
            note("hideNotify");
        }

        protected void sizeChanged(int w, int h) {
            note("sizeChanged " + w + "x" + h);
        }
    }

    /** The Display the test's screens count as shown on. */
    static Display shownOn;

    static String holder(NativePeerBridge b) {
        return b.traversingItem == null ? "nobody" : b.traversingItem.getLabel();
    }

    /** Maps an item as the bridge does when it builds its peer: the handle in both places. */
    static void mapItem(NativePeerBridge b, int h, Item item) {
        item.data = h;
        b.screenMap.put(h, item);
    }

    /**
     * Traversal into and inside CustomItems (the item under the focus holds it in the bridge):
     * the traversal that brings the focus in keeps it whatever traverse answers; later ones keep
     * it while traverse answers true; traverseOut comes once, when the form says the focus left.
     * Shown and hidden as the item scrolls into view and out of it, while its Form is shown; a
     * new content size once.
     */
    static void customItems(NativePeerBridge b) {
        Form form = new Form("F");
        Traced steps = new Traced("Steps", new boolean[] {true, true});
        Traced stop = new Traced("Stop", new boolean[0]);
        form.append(steps);
        form.append(stop);
        mapItem(b, 20, steps);
        mapItem(b, 21, stop);
        int[][] script = {
            {UiUpcallKind.CUSTOM_TRAVERSE, 20, 6}, {UiUpcallKind.CUSTOM_TRAVERSE, 20, 6},
            {UiUpcallKind.CUSTOM_TRAVERSE, 20, 1}, {UiUpcallKind.CUSTOM_TRAVERSE_OUT, 20},
            {UiUpcallKind.CUSTOM_TRAVERSE, 21, 6}, {UiUpcallKind.CUSTOM_TRAVERSE, 21, 6},
            {UiUpcallKind.CUSTOM_TRAVERSE_OUT, 21}, {UiUpcallKind.CUSTOM_TRAVERSE, 21, 1},
        };
        for (int i = 0; i < script.length; i++) {
            int[] e = script[i];
            int[] words = e[0] == UiUpcallKind.CUSTOM_TRAVERSE ? new int[] {e[0], e[1], e[2], 240, 268, 0, 0, 10, 10}
                : new int[] {e[0], e[1]};
            run(b, (e[0] == UiUpcallKind.CUSTOM_TRAVERSE ? "traverse " + e[2] : "focus left") + " on "
                + (e[1] == 20 ? "Steps" : "Stop"), words);
            System.out.println("  holds the focus: " + holder(b));
        }
        run(b, "into view, Form not shown", new int[] {UiUpcallKind.CUSTOM_SHOW, 20});
        form.setShown(shownOn, null);
        report("the Form shown");
        run(b, "out of view", new int[] {UiUpcallKind.CUSTOM_HIDE, 20});
        run(b, "", new int[] {UiUpcallKind.CUSTOM_HIDE, 20});
        run(b, "into view", new int[] {UiUpcallKind.CUSTOM_SHOW, 20});
        run(b, "", new int[] {UiUpcallKind.CUSTOM_SHOW, 20});
        form.setShown(null, null);
        report("the Form hidden");
        run(b, "size 30x12, twice", new int[] {UiUpcallKind.CUSTOM_SIZE, 20, 30, 12});
        run(b, "", new int[] {UiUpcallKind.CUSTOM_SIZE, 20, 30, 12});
    }

    /** An Alert whose content scrolls, a List's focus. */
    static void otherKinds(NativePeerBridge b) {
        Alert alert = new Alert("A", "text", null, null);
        b.screenMap.put(32, alert);
        run(b, "alert content scrolls", new int[] {UiUpcallKind.ALERT_SCROLLS, 32});
        System.out.println("  timeout " + (alert.getTimeout() == Alert.FOREVER ? "FOREVER" : "" + alert.getTimeout()));

        // The host's network-activity reports reach the hook of the Display in the foreground only.
        NetworkIndicatorHandler indicator = new NetworkIndicatorHandler();
        NetworkIndicator.setTarget(shownOn.indicatorHook);
        indicator.handleEvent(NetworkIndicatorHandler.EVENT_ID, 0, new Object[] {new int[] {1}, new int[] {7}}, null);
        System.out.println("network report in the foreground: " + shownOn.networkState + " " + shownOn.networkDetail);
        NetworkIndicator.clearTarget(shownOn.indicatorHook);
        indicator.handleEvent(NetworkIndicatorHandler.EVENT_ID, 0, new Object[] {new int[] {0}, new int[] {0}}, null);
        System.out.println("network report in the background: " + shownOn.networkState + " " + shownOn.networkDetail);

        // Each element's commands join the list's while it is highlighted.
        ItemCommandsList icl = new ItemCommandsList("I", Choice.IMPLICIT);
        icl.append("one", null, new Command[] {new Command("Call", Command.ITEM, 1)});
        icl.append("two", null, new Command[] {new Command("Mail", Command.ITEM, 1), new Command("Edit", Command.ITEM, 2)});
        icl.append("three", null, null);
        b.screenMap.put(33, icl);
        for (int i = 0; i < 3; i++) {
            run(b, "list focus on " + i, new int[] {UiUpcallKind.LIST_FOCUS, 33, i});
            StringBuffer names = new StringBuffer();
            Displayable shown = icl;
            for (int c = 0; c < shown.commands.size(); c++) {
                Command cmd = (Command) shown.commands.elementAt(c);
                names.append(' ').append(cmd == List.SELECT_COMMAND ? "SELECT" : cmd.getLabel());
            }
            System.out.println("  commands:" + names);
        }
    }

    static void runItems(NativePeerBridge bridge, String what, Object[] items) {
        new UiUpcallEvent(bridge, items).run();
        report(what);
    }

    /** What the step before left in the trace. */
    static void report(String what) {
        System.out.println(what + ": " + (trace.length() == 0 ? "-" : trace.toString()));
        trace.setLength(0);
    }

    public static void main(String[] args) {
        NativePeerBridge b = new NativePeerBridge();
        KeyCanvas canvas = new KeyCanvas();
        b.screenMap.put(3, canvas);
        List list = new List("L", Choice.IMPLICIT, new String[] {"a", "b"}, null);
        list.setCommandListener(new CommandListener() {
            public void commandAction(Command c, Displayable d) {
                note("command " + (c == List.SELECT_COMMAND ? "SELECT" : c.getLabel()) + " at " + ((List) d).getSelectedIndex());
            }
        });
        b.screenMap.put(5, list);
        DateField date = new DateField("When", DateField.DATE_TIME);
        mapItem(b, 7, date);
        Gauge gauge = new Gauge("Level", true, 10, 0);
        mapItem(b, 9, gauge);

        run(b, "key press, repeat, release", new int[] {UiUpcallKind.KEY, 3, 50, 0});
        run(b, "", new int[] {UiUpcallKind.KEY, 3, 50, 1});
        run(b, "", new int[] {UiUpcallKind.KEY, 3, 50, 2});
        run(b, "key with action 3", new int[] {UiUpcallKind.KEY, 3, 50, 3});
        // The key states a game polls: a press and release of FIRE ('5') between two polls shows
        // once; a key still held shows on every poll.
        shownOn = new Display(b);
        canvas.display = shownOn;
        GameAccessImpl game = new GameAccessImpl();
        game.keyStates(canvas);  // a poll: UP pressed above counts until this one
        run(b, "FIRE tapped between two polls", new int[] {UiUpcallKind.KEY, 3, 53, 0});
        run(b, "", new int[] {UiUpcallKind.KEY, 3, 53, 2});
        System.out.println("  key states " + game.keyStates(canvas) + ", then " + game.keyStates(canvas));
        run(b, "UP held", new int[] {UiUpcallKind.KEY, 3, 50, 0});
        System.out.println("  key states " + game.keyStates(canvas) + ", then " + game.keyStates(canvas));
        run(b, "", new int[] {UiUpcallKind.KEY, 3, 50, 2});
        System.out.println("  key states " + game.keyStates(canvas));
        canvas.display = null;
        run(b, "key for a handle nobody holds", new int[] {UiUpcallKind.KEY, 4, 50, 0});
        run(b, "key for an item's handle", new int[] {UiUpcallKind.KEY, 9, 50, 0});
        run(b, "pointer", new int[] {UiUpcallKind.POINTER, 3, 10, 20, 0});
        run(b, "command for a handle nobody holds", new int[] {UiUpcallKind.COMMAND, 4, 1});
        run(b, "list select", new int[] {UiUpcallKind.LIST_SELECT, 5, 1, 1});
        // A DATE_TIME field keeps whole minutes, so the words below name whole minutes: the low word
        // counts unsigned (as signed it would give a date before 1970).
        run(b, "date high 0 low -167296", new int[] {UiUpcallKind.DATE, 7, 0, -167296});
        System.out.println("  date = " + date.getDate().getTime());
        run(b, "date high 1 low 12704", new int[] {UiUpcallKind.DATE, 7, 1, 12704});
        System.out.println("  date = " + date.getDate().getTime());
        run(b, "gauge value", new int[] {UiUpcallKind.GAUGE_VALUE, 9, 4});
        System.out.println("  value = " + gauge.getValue());
        date.data = 0;  // its peer released: the handle goes stale
        run(b, "date for a stale item", new int[] {UiUpcallKind.DATE, 7, 0, 5});
        System.out.println("  date = " + date.getDate().getTime());
        run(b, "a key whose handler throws, no listener", new int[] {UiUpcallKind.KEY, 3, 49, 0});
        DisplayListeners.addFirst(new DisplayListener() {
            public synchronized void displayEvent(Object o) {
                note("first list: " + o);
            }
        });
        run(b, "a key whose handler throws, a listener", new int[] {UiUpcallKind.KEY, 3, 49, 0});
        customItems(b);
        otherKinds(b);
        run(b, "kind 0, 35 and 99", new int[] {0});
        run(b, "", new int[] {35});
        run(b, "", new int[] {99});
        System.out.println("done");
    }
}

package javax.microedition.lcdui;

import com.mivo.midp.lcdui.DisplayListener;
import com.mivo.midp.lcdui.DisplayListeners;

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

    /** Maps an item as the bridge does when it builds its peer: the handle in both places. */
    static void mapItem(NativePeerBridge b, int h, Item item) {
        item.data = h;
        b.screenMap.put(h, item);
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

        run(b, "key press, repeat, release", new int[] {UiUpcallEvent.KEY, 3, 50, 0});
        run(b, "", new int[] {UiUpcallEvent.KEY, 3, 50, 1});
        run(b, "", new int[] {UiUpcallEvent.KEY, 3, 50, 2});
        run(b, "key with action 3", new int[] {UiUpcallEvent.KEY, 3, 50, 3});
        run(b, "key for a handle nobody holds", new int[] {UiUpcallEvent.KEY, 4, 50, 0});
        run(b, "key for an item's handle", new int[] {UiUpcallEvent.KEY, 9, 50, 0});
        run(b, "pointer", new int[] {UiUpcallEvent.POINTER, 3, 10, 20, 0});
        run(b, "command for a handle nobody holds", new int[] {UiUpcallEvent.COMMAND, 4, 1});
        run(b, "list select", new int[] {UiUpcallEvent.LIST_SELECT, 5, 1, 1});
        // A DATE_TIME field keeps whole minutes, so the words below name whole minutes: the low word
        // counts unsigned (as signed it would give a date before 1970).
        run(b, "date high 0 low -167296", new int[] {UiUpcallEvent.DATE, 7, 0, -167296});
        System.out.println("  date = " + date.getDate().getTime());
        run(b, "date high 1 low 12704", new int[] {UiUpcallEvent.DATE, 7, 1, 12704});
        System.out.println("  date = " + date.getDate().getTime());
        run(b, "gauge value", new int[] {UiUpcallEvent.GAUGE_VALUE, 9, 4});
        System.out.println("  value = " + gauge.getValue());
        date.data = 0;  // its peer released: the handle goes stale
        run(b, "date for a stale item", new int[] {UiUpcallEvent.DATE, 7, 0, 5});
        System.out.println("  date = " + date.getDate().getTime());
        run(b, "a key whose handler throws, no listener", new int[] {UiUpcallEvent.KEY, 3, 49, 0});
        DisplayListeners.addFirst(new DisplayListener() {
            public synchronized void displayEvent(Object o) {
                note("first list: " + o);
            }
        });
        run(b, "a key whose handler throws, a listener", new int[] {UiUpcallEvent.KEY, 3, 49, 0});
        run(b, "kind 0, 35 and 99", new int[] {0});
        run(b, "", new int[] {35});
        run(b, "", new int[] {99});
        System.out.println("done");
    }
}

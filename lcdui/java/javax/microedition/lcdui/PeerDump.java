package javax.microedition.lcdui;

import com.mivo.util.IntHashtable;

/** The peer dump (upcall kinds 34, 36 and 37): a developer's view of the tables on System.err. */
final class PeerDump {
    private PeerDump() {
    }

    static void dumpMaps(PeerMaps maps) {
        System.err.println("Displayable/Item Map:");
        dumpMap(maps.screenMap);
        System.err.println("Command Map:");
        dumpMap(maps.commandMap);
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

    static void dumpDisplayable(Displayable d) {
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

    static void dumpItem(Item item) {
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
}

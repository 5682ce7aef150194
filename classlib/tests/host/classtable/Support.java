package mivoclasstable;

import java.util.HashMap;
import java.util.Map;

/** The run-time links of the copied Class: an intern table, the image's class table and a log. */
final class Support {
    static final Map<String, String> interned = new HashMap<String, String>();
    static final Map<Object, Class> classes = new HashMap<Object, Class>();
    static Class[] imageTable = new Class[0];
    static final StringBuilder log = new StringBuilder();

    /** The canonical copy of s, made canonical when create is set. */
    static String internLookup(String s, boolean create) {
        String c = interned.get(s);
        if (c == null && create) {
            c = new String(s);
            interned.put(c, c);
        }
        return c;
    }

    static Object classParam() {
        return imageTable;
    }

    static void initializeClass(Class c) {
        log.append("init ").append(c.getName()).append(';');
    }

    /** The host's heap never moves what it makes. */
    static void setPinnedMode() {
    }

    static void callAddress(int address, Object arg) {
        log.append("call ").append(address).append(';');
    }

    /** Whether the code that asks is a suite's: the image's code answers isImageCode. */
    static boolean suiteCaller;

    static int stackTraceEntry(Throwable t, int n) {
        return 0x1000 + n;
    }

    static boolean isImageCode(int pc) {
        return !suiteCaller;
    }

    static Class classOf(Object o) {
        return classes.get(o);
    }
}

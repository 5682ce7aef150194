package com.mivo.ams;

/** MIDlet-Version texts: one to three decimal components separated by '.'. */
public final class Version {
    private Version() {
    }

    /** NumberFormatException unless text has one to three non-empty decimal components. */
    public static void check(String text) {
        if (text.length() == 0 || text.endsWith(".")) {
            throw new NumberFormatException(text);
        }
        int components = 0;
        int start = 0;
        while (start <= text.length()) {
            int dot = text.indexOf('.', start);
            int end = dot < 0 ? text.length() : dot;
            if (++components > 3) {
                throw new NumberFormatException(text);
            }
            Integer.parseInt(text.substring(start, end));
            if (dot < 0) {
                break;
            }
            start = dot + 1;
        }
    }

    /** 1, -1 or 0 by the first three components (a missing one counts as 0; null is lowest). */
    public static int compare(String a, String b) {
        if (a == null) {
            return b == null ? 0 : -1;
        }
        if (b == null) {
            return 1;
        }
        for (int i = 0; i < 3; i++) {
            int x = component(a, i);
            int y = component(b, i);
            if (x != y) {
                return x > y ? 1 : -1;
            }
        }
        return 0;
    }

    private static int component(String text, int index) {
        int start = 0;
        for (int i = 0; i < index; i++) {
            int dot = text.indexOf('.', start);
            if (dot < 0) {
                return 0;
            }
            start = dot + 1;
        }
        int dot = text.indexOf('.', start);
        return Integer.parseInt(text.substring(start, dot < 0 ? text.length() : dot));
    }
}

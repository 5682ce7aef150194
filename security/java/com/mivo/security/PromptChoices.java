package com.mivo.security;

/**
 * The answers a permission question offers, in display order: a row is offered when the level
 * allows its mode, and choosing it gives that mode. "Yes" leads to rows 0..2, "no" to rows 3..5.
 * Each row gives the mode its text names ("no, this time" gives 'o', "no, this session" 's').
 */
public final class PromptChoices {
    public static final int FIRST_YES = 0;
    public static final int LAST_YES = 2;
    public static final int FIRST_NO = 3;
    public static final int LAST_NO = 5;

    static final int[] ALLOWED_BITS = {
        SecurityPolicy.ALLOW_A, SecurityPolicy.ALLOW_S, SecurityPolicy.ALLOW_O,
        SecurityPolicy.ALLOW_THIS_TIME_NO, SecurityPolicy.ALLOW_SESSION_NO, SecurityPolicy.ALLOW_N,
    };
    static final int[] MODES = {
        SecurityPolicy.MODE_YES_ALWAYS, SecurityPolicy.MODE_YES_SESSION, SecurityPolicy.MODE_YES_THIS_TIME,
        SecurityPolicy.MODE_NO_THIS_TIME, SecurityPolicy.MODE_NO_SESSION, SecurityPolicy.MODE_NO_NEVER,
    };
    /** "Yes, always", "yes, this session", "yes, this time", "no, this time", "no, this session", "no, never". */
    static final int[] TEXTS = { 132, 133, 135, 136, 134, 137 };

    private PromptChoices() {
    }

    /** The rows first..last that the level allows, in order. */
    public static int[] rows(int level, int first, int last) {
        int n = 0;
        for (int r = first; r <= last; r++) {
            if ((level & ALLOWED_BITS[r]) != 0) {
                n++;
            }
        }
        int[] out = new int[n];
        n = 0;
        for (int r = first; r <= last; r++) {
            if ((level & ALLOWED_BITS[r]) != 0) {
                out[n++] = r;
            }
        }
        return out;
    }

    public static int modeOf(int row) {
        return MODES[row];
    }

    public static int textOf(int row) {
        return TEXTS[row];
    }

    /** The index in rows of the row giving the level's current mode, else 0. */
    public static int selectedIndex(int[] rows, int level) {
        int mode = level & SecurityPolicy.MODE_MASK;
        for (int i = 0; i < rows.length; i++) {
            if (MODES[rows[i]] == mode) {
                return i;
            }
        }
        return 0;
    }
}

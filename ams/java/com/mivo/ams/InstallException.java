package com.mivo.ams;

import com.mivo.i18n.I18N;
import java.io.IOException;

/**
 * Every installer failure, and every warning that needs the user's consent, with its reason
 * (1..101). The message is "Reason = " and the number; the English text (the command line's)
 * and the localised text (the install screens') come from the tables below, and so does the
 * status the server report carries.
 */
public class InstallException extends IOException {
    public final int reason;
    public final String extra1;
    public final String extra2;

    /** Suffix hints appended to the localised text on a new line. */
    private static final int SUFFIX_SERVER = 387;
    private static final int SUFFIX_SUITE = 388;
    private static final int NONE = 0;

    private static final String MISSING = "A required attribute is missing";
    private static final String AUTH = "Error authenticating the application suite";
    private static final String FORMAT = "A key or value is not in the proper format";
    private static final String MISMATCH = "An attribute in the JAR manifest does not match the one in the JAD";
    private static final String CONFIRM = "Install requires user confirmation. (use -force)";

    /**
     * English texts by reason; null: the default form (the message). Reason 37 and 38 add extra1;
     * 36 adds extra2 when it has one (the archive's entry that could not be read, and why).
     */
    private static final String[] ENGLISH = new String[102];
    /** Localised text ids by reason; 0: none (the message is used as it stands). */
    private static final int[] TEXT_ID = new int[102];
    /** Suffix ids by reason (0 none); reasons above 92 take 388. */
    private static final int[] SUFFIX_ID = new int[102];

    /** Whether fillTables has run. */
    private static boolean filled;

    /**
     * Fills the tables at the first question about a reason's texts: every start of the VM runs
     * the static initialisers, and most starts install nothing.
     */
    private static synchronized void fillTables() {
        if (filled) {
            return;
        }
        filled = true;
        english(new int[] {1}, "JAD server not found");
        english(new int[] {2}, "JAD not found");
        english(new int[] {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 23, 24}, AUTH);
        english(new int[] {4, 13, 14, 15, 18, 21, 22, 41, 42, 80}, MISSING);
        english(new int[] {17}, "The application is an older version of one that is already installed");
        english(new int[] {19}, "JAR server not found");
        english(new int[] {20}, "JAR not found");
        english(new int[] {25, 26, 27, 53}, MISMATCH);
        english(new int[] {28, 29}, FORMAT);
        english(new int[] {30}, "There is insuffient storage to install this suite");
        english(new int[] {31}, "The Jar downloaded was not the size in the JAD");
        english(new int[] {32}, "The application is a newer version of one that is already installed");
        english(new int[] {33}, "Authentication required or failed");
        english(new int[] {34}, "The JAD to be installed is for an existing suite, but not from the same domain"
            + " as the existing one.");
        english(new int[] {35}, "Cannot authenticate with the server, unsupported scheme");
        english(new int[] {36}, "JAR is corrupt");
        english(new int[] {37}, "JAD did not have the correct media type, it had ");
        english(new int[] {38}, "JAR did not have the correct media type, it had ");
        english(new int[] {39}, "This version of the application is already installed");
        english(new int[] {40}, "Either the configuration or profile is not supported.");
        english(new int[] {43}, "Missing JAD file URL.");
        english(new int[] {44, 60}, CONFIRM);
        english(new int[] {45}, "Unsupported content encoding.");
        english(new int[] {56}, "No certificate chain of the suite leads to a trusted root certificate");
        english(new int[] {58}, "The suite requires a permission its protection domain does not allow: ");
        english(new int[] {59}, "The application is not signed, so cannot replace the currently installed suite");
        english(new int[] {61}, "The application could not be compiled");
        english(new int[] {76}, "Local JAD file is not found");
        english(new int[] {77}, "Local JAR file is not found");
        english(new int[] {78}, "MIDlet-Install-Notify too long");
        english(new int[] {79}, "MIDlet-Delete-Notify too long");
        english(new int[] {89}, "HTTP error");
        english(new int[] {90}, "HTTP 403 Forbidden");
        english(new int[] {92}, "Loss of service");
        english(new int[] {99}, "The installer has encountered an unexpected error");
        english(new int[] {100}, "There is insuffient storage to download this suite");

        text(new int[] {1, 2, 46}, 72, SUFFIX_SERVER);
        text(new int[] {4, 13, 14, 15, 18, 21, 41, 42, 80}, 64, SUFFIX_SUITE);
        text(new int[] {5, 7, 11}, 87, SUFFIX_SUITE);
        text(new int[] {8, 9}, 90, SUFFIX_SUITE);
        text(new int[] {16, 28, 29, 49, 51, 78, 79}, 74, SUFFIX_SUITE);
        text(new int[] {17}, 68, SUFFIX_SUITE);
        text(new int[] {19, 20, 47}, 73, SUFFIX_SERVER);
        text(new int[] {25, 26, 27, 53}, 67, SUFFIX_SUITE);
        text(new int[] {31}, 85, SUFFIX_SUITE);
        text(new int[] {30}, 75, NONE);
        text(new int[] {32}, 69, NONE);
        text(new int[] {34}, 79, NONE);
        text(new int[] {35}, 80, SUFFIX_SERVER);
        text(new int[] {36}, 78, SUFFIX_SERVER);
        text(new int[] {37}, 77, SUFFIX_SERVER);
        text(new int[] {38}, 76, SUFFIX_SERVER);
        text(new int[] {39}, 70, NONE);
        text(new int[] {40}, 81, NONE);
        text(new int[] {44, 60}, 91, NONE);
        text(new int[] {45}, 125, SUFFIX_SERVER);
        text(new int[] {48}, 83, NONE);
        text(new int[] {50}, 84, SUFFIX_SUITE);
        text(new int[] {52}, 143, SUFFIX_SERVER);
        text(new int[] {54, 55}, 615, NONE);
        text(new int[] {56}, 89, SUFFIX_SUITE);
        text(new int[] {57}, 88, NONE);
        text(new int[] {58}, 86, SUFFIX_SERVER);
        text(new int[] {59}, 71, SUFFIX_SUITE);
        text(new int[] {61}, 265, NONE);
        text(new int[] {66}, 308, NONE);
        text(new int[] {73}, 642, NONE);
        text(new int[] {74}, 58, NONE);
        text(new int[] {75}, 386, NONE);
        text(new int[] {76}, 404, NONE);
        text(new int[] {77}, 405, NONE);
        text(new int[] {89}, 616, SUFFIX_SERVER);
        text(new int[] {90}, 615, SUFFIX_SERVER);
        text(new int[] {98}, 81, SUFFIX_SUITE);
        text(new int[] {100}, 639, SUFFIX_SUITE);
        text(new int[] {101}, 126, SUFFIX_SUITE);
        // Reasons with a suffix but no text of their own.
        SUFFIX_ID[33] = SUFFIX_SERVER;
        SUFFIX_ID[92] = SUFFIX_SERVER;
        SUFFIX_ID[43] = SUFFIX_SUITE;
        for (int r = 93; r < SUFFIX_ID.length; r++) {
            if (SUFFIX_ID[r] == NONE) {
                SUFFIX_ID[r] = SUFFIX_SUITE;
            }
        }
    }

    private static void english(int[] reasons, String text) {
        for (int i = 0; i < reasons.length; i++) {
            ENGLISH[reasons[i]] = text;
        }
    }

    private static void text(int[] reasons, int id, int suffix) {
        for (int i = 0; i < reasons.length; i++) {
            TEXT_ID[reasons[i]] = id;
            SUFFIX_ID[reasons[i]] = suffix;
        }
    }

    public InstallException(int reason) {
        this(reason, null, null);
    }

    public InstallException(int reason, String extra1) {
        this(reason, extra1, null);
    }

    public InstallException(int reason, String extra1, String extra2) {
        super("Reason = " + reason);
        this.reason = reason;
        this.extra1 = extra1;
        this.extra2 = extra2;
    }

    private boolean known() {
        fillTables();
        return reason >= 1 && reason < ENGLISH.length;
    }

    /** The English text (the command line prints it); the message for reasons without one. */
    public String getEnglishReason() {
        String text = known() ? ENGLISH[reason] : null;
        if (text == null) {
            return getMessage();
        }
        if (reason == 37 || reason == 38) {
            return text + extra1;
        }
        if (reason == 58 && extra1 != null) {
            // The permission: the one thing the user or the suite's author can act on.
            return text + extra1;
        }
        if (reason == 61 && extra1 != null) {
            return text + ": " + extra1;
        }
        if (reason == 36 && extra2 != null) {
            // The entry that could not be read, and why.
            return text + ": " + extra2;
        }
        return text;
    }

    /** The localised text with the arguments {a, b, extra1, extra2}, the code and the suffix. */
    public String getLocalizedMessage(String a, String b, boolean withCode) {
        int id = known() ? TEXT_ID[reason] : 0;
        if (id == 0) {
            return getMessage();
        }
        if (reason == 100 && a == null) {
            id = 640;
        }
        StringBuffer text = new StringBuffer(I18N.getString(id, new String[] {a, b, extra1, extra2}));
        if (withCode) {
            text.append(" - ").append(reason);
        }
        int suffix = reason >= 0 && reason < SUFFIX_ID.length ? SUFFIX_ID[reason] : SUFFIX_SUITE;
        if (suffix != NONE) {
            text.append('\n').append(I18N.getString(suffix));
        }
        return text.toString();
    }

    /** {Integer status, String detail} for the server report; status 0: none reported. */
    public Object[] getStatus() {
        int status = 0;
        String detail = null;
        switch (reason) {
        case 19:
        case 20:
        case 38:
            status = 7;
            break;
        case 31:
            status = 4;
            break;
        case 89:
            status = 13;
            detail = extra1;
            break;
        case 90:
            status = 14;
            break;
        default:
            break;
        }
        return new Object[] {new Integer(status), detail};
    }
}

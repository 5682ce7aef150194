package com.mivo.i18n;

/**
 * The localised texts: every user-visible text is fetched by a category and a number (resource
 * number category x 1000 + id) from the texts of the user-interface language, and may hold the
 * placeholders %1 to %9.
 *
 * Categories: 2 labels of the user-interface peers, 4 the application manager, installer and
 * security texts, 6 names of preinstalled suites, 7 personal-data labels. The language is chosen
 * at the first fetch, which also sets "microedition.locale".
 */
public abstract class I18N {
    private static I18N instance;

    /** Reused by every formatted lookup, under its own lock. */
    private final StringBuffer formatBuffer;

    protected I18N() {
        formatBuffer = new StringBuffer(512);
        instance = this;
    }

    /** The one instance, made by I18NResources at start-up (null before). */
    public static I18N getInstance() {
        return instance;
    }

    /** The text of the number, "<unknown>" when there is none; null only when none can be made. */
    private native String loadText(int category, int id);

    /**
     * The text with its placeholders replaced by args (none replaced when args is null): %1 to %9
     * take args[0] to args[8] ("???" past the end, "null" for a null element); a '%' followed by
     * any other character gives one '%' and drops that character; a '%' ending the text stays.
     */
    public String getText(int category, int id, String[] args) {
        String text = loadText(category, id);
        if (text == null) {
            return "I18N:" + category + "-" + id;
        }
        return args == null ? text : format(text, args);
    }

    /** The text with its placeholders replaced by args, as getText does. */
    public String format(String text, String[] args) {
        synchronized (formatBuffer) {
            StringBuffer sb = formatBuffer;
            sb.setLength(0);
            int p = 0;
            int length = text.length();
            while (true) {
                int percent = text.indexOf('%', p);
                if (percent < 0 || percent == length - 1) {
                    break;
                }
                sb.append(text.substring(p, percent));
                char c = text.charAt(percent + 1);
                p = percent + 2;
                if (c >= '1' && c <= '9') {
                    int n = c - '1';
                    sb.append(n < args.length ? args[n] : "???");
                } else {
                    sb.append('%');
                }
            }
            sb.append(text.substring(p));
            return sb.toString();
        }
    }

    /** Category 4. */
    public static String getString(int id) {
        return instance.getText(4, id, null);
    }

    public static String getString(int id, String arg) {
        return instance.getText(4, id, new String[] {arg});
    }

    public static String getString(int id, String[] args) {
        return instance.getText(4, id, args);
    }

    /** Category 2: labels of the user-interface peers. */
    public static String getUiText(int id) {
        return instance.getText(2, id, null);
    }

    /** Category 6: names of preinstalled suites and folders. */
    public static String getSuiteName(int id) {
        return instance.getText(6, id, null);
    }

    /** Category 7: personal-data field and attribute labels. */
    public static String getPimText(int id) {
        return instance.getText(7, id, null);
    }
}

import com.mivo.i18n.I18N;

/**
 * The localised texts: the language choice (the environment's user-interface language), the
 * English fallback, the categories and the placeholders.
 */
public class I18NTest {
    /** The text with every character outside ASCII as \\u and its code. */
    static String ascii(String s) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < 0x80) {
                sb.append(c);
            } else {
                sb.append("\\u").append(Integer.toHexString(c));
            }
        }
        return sb.toString();
    }

    /**
     * A command with localised labels of category 4: the long label is the text of longLabelId,
     * or the short label's own String when the two ids are equal.
     */
    static javax.microedition.lcdui.Command newCommand(int shortLabelId, int longLabelId, int type, int priority) {
        String shortLabel = I18N.getString(shortLabelId);
        String longLabel = longLabelId == shortLabelId ? shortLabel : I18N.getString(longLabelId);
        return new javax.microedition.lcdui.Command(shortLabel, longLabel, type, priority);
    }

    public static void main(String[] args) {
        System.out.println("locale before the first fetch: " + System.getProperty("microedition.locale"));
        System.out.println("4/9: " + I18N.getString(9));
        System.out.println("locale: " + System.getProperty("microedition.locale"));
        System.out.println("4/49: " + I18N.getString(49));
        System.out.println("4/51 (English in every language): " + I18N.getString(51));
        System.out.println("4/146 {Game, web}: " + ascii(I18N.getString(146, new String[] {"Game", "web"})));
        System.out.println("4/146 {Game}: " + ascii(I18N.getString(146, "Game")));
        System.out.println("4/146 {null, x}: " + ascii(I18N.getString(146, new String[] {null, "x"})));
        System.out.println("2/5: " + I18N.getUiText(5));
        System.out.println("4/999 (no text): " + I18N.getString(999));
        System.out.println("6/1: " + I18N.getSuiteName(1));
        System.out.println("7/1: " + I18N.getPimText(1));
        javax.microedition.lcdui.Command same = newCommand(4, 4, javax.microedition.lcdui.Command.OK, 1);
        javax.microedition.lcdui.Command two = newCommand(1, 3, javax.microedition.lcdui.Command.SCREEN, 2);
        String newCommand = "newCommand (4, 4): one String for both labels " + (same.getLabel() == same.getLongLabel())
            + "; (1, 3): short 4/1 " + two.getLabel().equals(I18N.getString(1)) + ", long 4/3 "
            + two.getLongLabel().equals(I18N.getString(3));
        I18N i18n = I18N.getInstance();
        System.out.println("category 5: " + i18n.getText(5, 9, null) + ", category 8: " + i18n.getText(8, 9, null));
        System.out.println("category 40, id 1 (the program's own 40001): [" + i18n.getText(40, 1, null) + "]");
        System.out.println("4/1002 reaches 5002: " + i18n.getText(4, 1002, null));

        String[] none = new String[0];
        String[] game = {"Game"};
        String[] cases = {"100%%", "a %1%2 b", "ends in %", "%0x and %ay", "%9 of nine"};
        for (int i = 0; i < cases.length; i++) {
            System.out.println("format [" + cases[i] + "] {} -> [" + i18n.format(cases[i], none) + "], {Game} -> ["
                    + i18n.format(cases[i], game) + "]");
        }
        System.out.println(newCommand);
    }
}

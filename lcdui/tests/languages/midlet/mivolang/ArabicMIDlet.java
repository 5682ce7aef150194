package mivolang;

/**
 * Arabic: letters joined and drawn from the right, its numbers left to right, a Latin name and
 * numbers in an Arabic line and an Arabic name in a Latin one, in the order they are read.
 */
public class ArabicMIDlet extends LanguageMIDlet {
    String[] formTexts() {
        return new String[] {"\u0645\u0633\u0627\u0628\u0642\u0629", "\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u0641\u064A \u0627\u0644\u0645\u0633\u0627\u0628\u0642\u0629", "\u0633\u0624\u0627\u0644 1",
            "Player: \u0633\u0639\u064A\u062F. \u0645\u0627 \u0647\u064A \u0639\u0627\u0635\u0645\u0629 \u0645\u0635\u0631\u061F \u0627\u062E\u062A\u0631 \u0625\u062C\u0627\u0628\u0629 \u0648\u0627\u062D\u062F\u0629 \u0645\u0646 4 (\u0623\u0648 \u0627\u0643\u062A\u0628 abc).",
            "\u0627\u0644\u0627\u0633\u0645", "\u0633\u0644\u0627\u0645", "\u0645\u0648\u0627\u0641\u0642"};
    }

    String[] lines() {
        return new String[] {"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", "Player: \u0633\u0639\u064A\u062F 1200", "\u0633\u0624\u0627\u0644 12 (\u0645\u0646 20) abc"};
    }
}

package mivolang;

/**
 * Thai: consonants with the vowels and tone marks above and below them, SARA AM after a tone mark
 * (nam, water), vowels written before their consonant, Thai digits. The TextField's caret passes
 * a consonant with its marks and a SARA AM after them as one character.
 */
public class ThaiMIDlet extends LanguageMIDlet {
    String[] formTexts() {
        return new String[] {"\u0E15\u0E32\u0E23\u0E32\u0E07\u0E40\u0E23\u0E35\u0E22\u0E19",
            "\u0E22\u0E34\u0E19\u0E14\u0E35\u0E15\u0E49\u0E2D\u0E19\u0E23\u0E31\u0E1A", "\u0E1A\u0E31\u0E19\u0E17\u0E36\u0E01",
            "\u0E27\u0E34\u0E0A\u0E32\u0E40\u0E23\u0E35\u0E22\u0E19\u0E02\u0E2D\u0E07\u0E04\u0E38\u0E13\u0E08\u0E31\u0E14"
                + "\u0E15\u0E32\u0E21\u0E27\u0E31\u0E19\u0E17\u0E35\u0E48 \u0E19\u0E49\u0E33\u0E1C\u0E36\u0E49\u0E07 "
                + "\u0E44\u0E21\u0E49 \u0E01\u0E33\u0E25\u0E31\u0E07",
            "\u0E0A\u0E37\u0E48\u0E2D", "\u0E19\u0E49\u0E33", "\u0E15\u0E01\u0E25\u0E07"};
    }

    String[] lines() {
        return new String[] {"\u0E19\u0E49\u0E33 \u0E17\u0E35\u0E48 \u0E44\u0E21\u0E49 \u0E01\u0E38\u0E49\u0E07",
            "\u0E01\u0E33\u0E25\u0E31\u0E07 \u0E17\u0E33 \u0E08\u0E33", "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35 \u0E51\u0E52\u0E53"};
    }
}

package java.lang;

/**
 * A boxed char (value at 12) and the character rules that String, StringBuffer and every parser
 * rely on. Case is known for ASCII and the Latin-1 letters only; no Unicode table is consulted.
 */
public final class Character {
    public static final int MIN_RADIX = 2;
    public static final int MAX_RADIX = 36;
    public static final char MIN_VALUE = '\u0000';
    public static final char MAX_VALUE = '\uffff';

    private static final char MULTIPLY_SIGN = '\u00d7';
    private static final char DIVIDE_SIGN = '\u00f7';

    private final char value;

    public Character(char value) {
        this.value = value;
    }

    public char charValue() {
        return value;
    }

    public int hashCode() {
        return value;
    }

    public boolean equals(Object obj) {
        return obj == this || (obj instanceof Character && ((Character) obj).value == value);
    }

    public String toString() {
        return String.valueOf(value);
    }

    /** 'a'-'z' and U+00DF-U+00FF except the division sign. */
    public static boolean isLowerCase(char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= '\u00df' && ch <= '\u00ff' && ch != DIVIDE_SIGN);
    }

    /** 'A'-'Z' and U+00C0-U+00DE except the multiplication sign. */
    public static boolean isUpperCase(char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= '\u00c0' && ch <= '\u00de' && ch != MULTIPLY_SIGN);
    }

    public static boolean isDigit(char ch) {
        return ch >= '0' && ch <= '9';
    }

    public static char toLowerCase(char ch) {
        return isUpperCase(ch) ? (char) (ch + 0x20) : ch;
    }

    /** U+00DF and U+00FF are lower case without an upper-case form and stay as they are. */
    public static char toUpperCase(char ch) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= '\u00e0' && ch <= '\u00fe' && ch != DIVIDE_SIGN)) {
            return (char) (ch - 0x20);
        }
        return ch;
    }

    /**
     * The value of ch as a digit of radix ('0'-'9', then both cases of 'A'-'Z'), or -1. Written
     * without a local and with a return at each end, so that compiled callers take the body in
     * place of the call (a letter's value is (ch | 0x20) - 87: 'a' and 'A' both give 10). The
     * decimal digit's return comes last: a copy in line falls from it into the caller's code.
     */
    public static int digit(char ch, int radix) {
        if (radix < MIN_RADIX || radix > MAX_RADIX) {
            return -1;
        }
        if (ch > '9') {
            if ((ch | 0x20) < 'a' || (ch | 0x20) - 87 >= radix) {
                return -1;
            }
            return (ch | 0x20) - 87;
        }
        if (ch < '0' || ch - '0' >= radix) {
            return -1;
        }
        return ch - '0';
    }
}

package javax.microedition.lcdui;

/** A text of fixed capacity: the chars array's length is the maximum size. */
final class TextBuffer {
    /** The native editor holds at most this many characters. */
    static final int NATIVE_MAX_SIZE = 32577;

    char[] chars;
    int length;

    TextBuffer(String text, int capacity) {
        if (capacity < 0) {
            throw new IllegalArgumentException();
        }
        chars = new char[capacity];
        if (text != null) {
            length = Math.min(text.length(), capacity);
            text.getChars(0, length, chars, 0);
        }
    }

    TextBuffer(TextBuffer other, int capacity) {
        if (other == null) {
            throw new NullPointerException();
        }
        if (capacity < 0) {
            throw new IllegalArgumentException();
        }
        chars = new char[capacity];
        copyFrom(other);
    }

    int capacity() {
        return chars.length;
    }

    public String toString() {
        return new String(chars, 0, length);
    }

    int getChars(char[] data) {
        if (data == null) {
            throw new NullPointerException();
        }
        if (data.length < length) {
            throw new ArrayIndexOutOfBoundsException();
        }
        System.arraycopy(chars, 0, data, 0, length);
        return length;
    }

    void copyFrom(TextBuffer other) {
        length = Math.min(other.length, chars.length);
        System.arraycopy(other.chars, 0, chars, 0, length);
    }

    void setString(String s) {
        if (s == null) {
            length = 0;
            return;
        }
        if (s.length() > chars.length) {
            throw new IllegalArgumentException();
        }
        length = s.length();
        s.getChars(0, length, chars, 0);
    }

    private static void checkRange(char[] data, int offset, int len) {
        if (offset < 0 || len < 0 || offset > data.length || len > data.length - offset) {
            throw new ArrayIndexOutOfBoundsException();
        }
    }

    void setChars(char[] data, int offset, int len) {
        if (data == null) {
            length = 0;
            return;
        }
        checkRange(data, offset, len);
        if (len > chars.length) {
            throw new IllegalArgumentException();
        }
        System.arraycopy(data, offset, chars, 0, len);
        length = len;
    }

    void delete(int offset, int len) {
        if (offset < 0 || len < 0 || offset > length || len > length - offset) {
            throw new StringIndexOutOfBoundsException();
        }
        System.arraycopy(chars, offset + len, chars, offset, length - offset - len);
        length -= len;
    }

    static int clamp(int position, int length) {
        return position < 0 ? 0 : position > length ? length : position;
    }

    void insert(char[] data, int offset, int len, int position) {
        if (data == null) {
            throw new NullPointerException();
        }
        checkRange(data, offset, len);
        if (len > chars.length - length) {
            throw new IllegalArgumentException();
        }
        int p = clamp(position, length);
        System.arraycopy(chars, p, chars, p + len, length - p);
        System.arraycopy(data, offset, chars, p, len);
        length += len;
    }

    void insert(String s, int position) {
        if (s == null) {
            throw new NullPointerException();
        }
        if (s.length() > chars.length - length) {
            throw new IllegalArgumentException();
        }
        int p = clamp(position, length);
        int len = s.length();
        System.arraycopy(chars, p, chars, p + len, length - p);
        s.getChars(0, len, chars, p);
        length += len;
    }

    /** An optional '-' then digits, at least one; the empty text too. */
    static boolean isValidInteger(char[] c, int n) {
        if (n == 0) {
            return true;
        }
        int i = c[0] == '-' ? 1 : 0;
        if (i == n) {
            return false;
        }
        for (; i < n; i++) {
            if (c[i] < '0' || c[i] > '9') {
                return false;
            }
        }
        return true;
    }

    /** An optional '-', digits and at most one '.', at least one digit; the empty text too. */
    static boolean isValidDecimal(char[] c, int n) {
        if (n == 0) {
            return true;
        }
        int i = c[0] == '-' ? 1 : 0;
        boolean point = false;
        boolean digit = false;
        for (; i < n; i++) {
            char ch = c[i];
            if (ch == '.') {
                if (point) {
                    return false;
                }
                point = true;
            } else if (ch >= '0' && ch <= '9') {
                digit = true;
            } else {
                return false;
            }
        }
        return digit;
    }

    /**
     * Digits, '*', '#', '+', the separators '(', ')', '-' and space, and the dial string's pause
     * 'p' and wait 'w': what the native editor lets the user type into a phone number
     * (graphics/text_rules.cpp holds the same set).
     */
    static boolean isValidPhoneNumber(char[] c, int n) {
        for (int i = 0; i < n; i++) {
            char ch = c[i];
            if ((ch < '0' || ch > '9') && "*#+()- pw".indexOf(ch) < 0) {
                return false;
            }
        }
        return true;
    }

    /** The text against a constraint mode (the low 16 bits of a constraint word). */
    static boolean isValid(int constraints, char[] c, int n) {
        switch (constraints & TextField.CONSTRAINT_MASK) {
            case TextField.NUMERIC:
                return isValidInteger(c, n);
            case TextField.DECIMAL:
                return isValidDecimal(c, n);
            case TextField.PHONENUMBER:
                return isValidPhoneNumber(c, n);
            default:
                return true;
        }
    }
}

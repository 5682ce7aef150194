package com.mivo.util;

/** Splitting, character filtering, ASCII case-insensitive comparison, paths and URI escapes. */
public final class StringUtil {
    private static final int SPLIT_STEP = 10;

    private StringUtil() {
    }

    /**
     * The parts of s between separators. Without skipEmpty, a,,b gives a, "" and b and the empty
     * text one empty part; with it, empty parts are dropped (the empty text gives no part).
     */
    public static String[] split(String s, char separator, boolean skipEmpty) {
        String[] parts = new String[SPLIT_STEP];
        int n = 0;
        int length = s.length();
        int position = 0;
        while (true) {
            if (skipEmpty) {
                while (position < length && s.charAt(position) == separator) {
                    position++;
                }
                if (position >= length) {
                    break;
                }
            }
            int i = s.indexOf(separator, position);
            String part = i < 0 ? s.substring(position) : s.substring(position, i);
            if (n == parts.length) {
                String[] grown = new String[n + SPLIT_STEP];
                System.arraycopy(parts, 0, grown, 0, n);
                parts = grown;
            }
            parts[n++] = part;
            if (i < 0) {
                break;
            }
            position = i + 1;
        }
        return resize(parts, n);
    }

    /** split, then every part trimmed. */
    public static String[] splitTrim(String s, char separator, boolean skipEmpty) {
        String[] parts = split(s, separator, skipEmpty);
        for (int i = 0; i < parts.length; i++) {
            parts[i] = parts[i].trim();
        }
        return parts;
    }

    /** The characters of s found in set (keep) or not found in it (!keep); s when none drops. */
    public static String filterChars(String s, String set, boolean keep) {
        int length = s.length();
        StringBuffer sb = null;
        for (int i = 0; i < length; i++) {
            char c = s.charAt(i);
            boolean wanted = (set.indexOf(c) >= 0) == keep;
            if (!wanted && sb == null) {
                sb = new StringBuffer(length);
                sb.append(s.substring(0, i));
            } else if (wanted && sb != null) {
                sb.append(c);
            }
        }
        return sb == null ? s : sb.toString();
    }

    /** array itself when its length is n, else a new String[n] of its first n elements. */
    public static String[] resize(String[] array, int n) {
        if (array.length == n) {
            return array;
        }
        String[] sized = new String[n];
        System.arraycopy(array, 0, sized, 0, n < array.length ? n : array.length);
        return sized;
    }

    /** Equal after mapping 'a'-'z' to 'A'-'Z' only; nulls give NullPointerException. */
    public static boolean equalsIgnoreAsciiCase(String a, String b) {
        int length = a.length();
        if (length != b.length()) {
            return false;
        }
        for (int i = 0; i < length; i++) {
            if (upper(a.charAt(i)) != upper(b.charAt(i))) {
                return false;
            }
        }
        return true;
    }

    private static char upper(char c) {
        return c >= 'a' && c <= 'z' ? (char) (c - 'a' + 'A') : c;
    }

    /**
     * path with '\\' and '/' both written '/', repeated separators collapsed, "." segments removed
     * and ".." segments removing the segment before them. A ".." with nothing before it (after an
     * optional root) is removed and counted into upCount[0]; without upCount such a path gives
     * IllegalArgumentException. A last segment without a separator after it stays as written.
     */
    public static String normalizePath(String path, int[] upCount) {
        char[] in = path.toCharArray();
        char[] out = new char[in.length];
        int n = 0;
        int ups = 0;
        for (int i = 0; i < in.length; i++) {
            char c = in[i];
            if (c != '/' && c != '\\') {
                out[n++] = c;
                continue;
            }
            if (n > 0 && out[n - 1] == '/') {
                continue;  // a repeated separator
            }
            int start = n;  // the segment just written is out[start .. n - 1]
            while (start > 0 && out[start - 1] != '/') {
                start--;
            }
            int length = n - start;
            if (length == 1 && out[start] == '.') {
                n = start;
            } else if (length == 2 && out[start] == '.' && out[start + 1] == '.') {
                if (start == 0 || start == 1) {
                    // Nothing before it but an optional root.
                    n = start;
                    ups++;
                } else {
                    int previous = start - 1;  // the '/' before this segment
                    while (previous > 0 && out[previous - 1] != '/') {
                        previous--;
                    }
                    n = previous;
                }
            } else {
                out[n++] = '/';
            }
        }
        if (upCount != null) {
            upCount[0] = ups;
        } else if (ups != 0) {
            throw new IllegalArgumentException();
        }
        return new String(out, 0, n);
    }

    /** %XX escapes replaced by the character 0xXX (U+0000 to U+00FF, not combined as UTF-8). */
    public static String unescapeUri(String s) {
        int length = s.length();
        StringBuffer sb = new StringBuffer(length);
        for (int i = 0; i < length; i++) {
            char c = s.charAt(i);
            if (c != '%') {
                sb.append(c);
                continue;
            }
            sb.append((char) escapedByte(s, i));
            i += 2;
        }
        return sb.toString();
    }

    /**
     * The byte 0xXY that the escape "%XY" at index i of s stands for; IllegalArgumentException when
     * the escape is cut short or X or Y is not a hexadecimal digit.
     */
    public static int escapedByte(String s, int i) {
        if (i + 2 >= s.length()) {
            throw new IllegalArgumentException("Incomplete URI escape sequence in " + s);
        }
        int d1 = Character.digit(s.charAt(i + 1), 16);
        int d2 = Character.digit(s.charAt(i + 2), 16);
        if (d1 < 0 || d2 < 0) {
            throw new IllegalArgumentException(s);
        }
        return 16 * d1 + d2;
    }
}

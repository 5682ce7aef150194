package com.mivo.pim;

/** Base64 of binary field values (PHOTO, KEY). */
final class Base64 {
    private static final String ALPHABET =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

    private Base64() {
    }

    static String encode(byte[] data) {
        StringBuffer sb = new StringBuffer((data.length + 2) / 3 * 4);
        for (int i = 0; i < data.length; i += 3) {
            int b0 = data[i] & 0xFF;
            int b1 = i + 1 < data.length ? data[i + 1] & 0xFF : 0;
            int b2 = i + 2 < data.length ? data[i + 2] & 0xFF : 0;
            int v = (b0 << 16) | (b1 << 8) | b2;
            sb.append(ALPHABET.charAt(v >> 18 & 63)).append(ALPHABET.charAt(v >> 12 & 63));
            sb.append(i + 1 < data.length ? ALPHABET.charAt(v >> 6 & 63) : '=');
            sb.append(i + 2 < data.length ? ALPHABET.charAt(v & 63) : '=');
        }
        return sb.toString();
    }

    /** Decodes groups of four characters; white space is skipped (without a copy of the text). */
    static byte[] decode(String text) {
        int digits = 0;
        int pad = 0;
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (!space(c)) {
                digits++;
                pad = c == '=' ? pad + 1 : 0;
            }
        }
        if (digits % 4 != 0) {
            throw new IllegalArgumentException("String length must be a multiple of four.");
        }
        if (pad > 2) {
            pad = 2;  // a third '=' is no padding and is refused below
        }
        byte[] out = new byte[digits / 4 * 3 - pad];
        int o = 0;
        int seen = 0;
        int v = 0;
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (space(c)) {
                continue;
            }
            int d;
            if (c == '=' && seen >= digits - pad) {
                d = 0;
            } else {
                d = ALPHABET.indexOf(c);
                if (d < 0) {
                    throw new IllegalArgumentException("Illegal character " + c);
                }
            }
            v = (v << 6) | d;
            if (++seen % 4 == 0) {
                for (int k = 0; k < 3 && o < out.length; k++) {
                    out[o++] = (byte) (v >> (16 - 8 * k));
                }
                v = 0;
            }
        }
        return out;
    }

    private static boolean space(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }
}

package com.mivo.sms;

/** UCS-2 as the messaging layer carries it: two bytes per character, the low byte first. */
public final class Ucs2 {
    private Ucs2() {
    }

    public static byte[] encode(String text) {
        byte[] b = new byte[text.length() * 2];
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            b[2 * i] = (byte) c;
            b[2 * i + 1] = (byte) (c >> 8);
        }
        return b;
    }

    /** The characters of b[off .. off+len-1]; an odd last byte is dropped. */
    public static String decode(byte[] b, int off, int len) {
        char[] chars = new char[len / 2];
        for (int i = 0; i < chars.length; i++) {
            chars[i] = (char) ((b[off + 2 * i + 1] & 0xff) << 8 | (b[off + 2 * i] & 0xff));
        }
        return new String(chars);
    }
}

package com.mivo.sms;

/**
 * The GSM 7-bit default alphabet and its extension table, one septet per byte (no packing).
 * An extension character travels as the escape 27 and its code.
 */
public final class GsmAlphabet {
    private static final int ESCAPE = 27;

    // Code to character; the escape's own slot is never used for a character.
    private static final String BASIC =
        "@\u00a3$\u00a5\u00e8\u00e9\u00f9\u00ec\u00f2\u00c7\n\u00d8\u00f8\r\u00c5\u00e5"
        + "\u0394_\u03a6\u0393\u039b\u03a9\u03a0\u03a8\u03a3\u0398\u039e\u001b\u00c6\u00e6\u00df\u00c9"
        + " !\"#\u00a4%&'()*+,-./0123456789:;<=>?"
        + "\u00a1ABCDEFGHIJKLMNOPQRSTUVWXYZ\u00c4\u00d6\u00d1\u00dc\u00a7"
        + "\u00bfabcdefghijklmnopqrstuvwxyz\u00e4\u00f6\u00f1\u00fc\u00e0";

    private static final String EXTENSION_CODES = "\u0014\u0028\u0029\u002f\u003c\u003d\u003e\u0040\u0065";
    private static final String EXTENSION_CHARS = "^{}\\[~]|\u20ac";

    private GsmAlphabet() {
    }

    /**
     * Encodes text into out (null only counts): the number of bytes, or -1 when some character
     * has no code. out must have room for the count.
     */
    public static int encode(String text, byte[] out) {
        int n = 0;
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            int code = c == ESCAPE ? -1 : BASIC.indexOf(c);
            if (code >= 0) {
                if (out != null) {
                    out[n] = (byte) code;
                }
                n++;
                continue;
            }
            int ext = EXTENSION_CHARS.indexOf(c);
            if (ext < 0) {
                return -1;
            }
            if (out != null) {
                out[n] = ESCAPE;
                out[n + 1] = (byte) EXTENSION_CODES.charAt(ext);
            }
            n += 2;
        }
        return n;
    }

    /** The text of septets b[off .. off+len-1]; an unknown escaped code gives '*'. */
    public static String decode(byte[] b, int off, int len) {
        StringBuffer sb = new StringBuffer(len);
        int end = off + len;
        for (int i = off; i < end; i++) {
            int code = b[i] & 0x7f;
            if (code != ESCAPE) {
                sb.append(BASIC.charAt(code));
            } else if (i + 1 < end) {
                int ext = EXTENSION_CODES.indexOf((char) (b[++i] & 0x7f));
                sb.append(ext < 0 ? '*' : EXTENSION_CHARS.charAt(ext));
            }
            // A lone escape at the very end stands for nothing.
        }
        return sb.toString();
    }
}

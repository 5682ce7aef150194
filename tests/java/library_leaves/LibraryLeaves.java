// Calls of the class library's leaves, which a suite compiled outside the run-time image takes
// from the image's table of bodies: String.charAt at and past both bounds, on a null String and
// on Strings that share a buffer at an offset, its exception caught by the caller's handler and
// escaping into an outer one, String.length and StringBuffer.length on null, Math's int leaves at
// the int range's ends, Character.digit of edge values, each inside loops and try blocks.
public class LibraryLeaves {
    static void p(String label, int v) {
        System.out.println(label + " " + v);
    }

    static int charAtOrCode(String s, int i) {
        try {
            return s.charAt(i);
        } catch (StringIndexOutOfBoundsException e) {
            return -1;
        } catch (NullPointerException e) {
            return -2;
        }
    }

    // The throw of the inlined bounds test reaches a handler of the caller's caller.
    static int sumAll(String s, int from, int to) {
        int sum = 0;
        for (int i = from; i < to; i++) {
            sum = sum * 31 + s.charAt(i);
        }
        return sum;
    }

    static void charAt() {
        String empty = "";
        String s = "Hello, world";
        String inner = "xx" + s + "yy";  // a buffer whose units start past its first
        String sub = inner.substring(2, 2 + s.length());
        int[] indices = {Integer.MIN_VALUE, -1, 0, 1, 5, 11, 12, 13, Integer.MAX_VALUE};
        for (int k = 0; k < indices.length; k++) {
            int i = indices[k];
            p("charAt " + i, charAtOrCode(s, i));
            p("sub charAt " + i, charAtOrCode(sub, i));
            p("empty charAt " + i, charAtOrCode(empty, i));
            p("null charAt " + i, charAtOrCode(null, i));
        }
        String units = "\u0000\u007f\u0080\u00ff\u0100\ud800\udfff\uffff";
        int codes = 0;
        for (int i = 0; i < units.length(); i++) {
            codes = codes * 7 + units.charAt(i);
        }
        p("units", codes);
        p("sum", sumAll(sub, 0, sub.length()));
        try {
            p("sum past end", sumAll(sub, 3, sub.length() + 1));
        } catch (StringIndexOutOfBoundsException e) {
            p("sum past end caught", 1);
        }
        try {
            p("sum before start", sumAll(sub, -1, 2));
        } catch (IndexOutOfBoundsException e) {
            p("sum before start caught", 1);
        }
        try {
            p("sum of null", sumAll(null, 0, 1));
        } catch (NullPointerException e) {
            p("sum of null caught", 1);
        }
        // The result unused: the bounds test still throws.
        int thrown = 0;
        for (int i = -2; i < 16; i++) {
            try {
                s.charAt(i);
            } catch (StringIndexOutOfBoundsException e) {
                thrown++;
            }
        }
        p("unused results thrown", thrown);
    }

    static void lengths() {
        String[] strings = {"", "a", "Hello", null};
        for (int k = 0; k < strings.length; k++) {
            try {
                p("length " + k, strings[k].length());
            } catch (NullPointerException e) {
                p("length null " + k, -1);
            }
        }
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < 40; i++) {
            b.append((char) ('a' + i % 26));
            if (b.length() % 13 == 0) {
                p("buffer at", b.length());
            }
        }
        b.setLength(3);
        p("buffer set", b.length());
        StringBuffer none = null;
        try {
            p("buffer null", none.length());
        } catch (NullPointerException e) {
            p("buffer null caught", 1);
        }
    }

    static void math() {
        int[] values = {Integer.MIN_VALUE, Integer.MIN_VALUE + 1, -7, -1, 0, 1, 7, Integer.MAX_VALUE};
        int mix = 0;
        for (int i = 0; i < values.length; i++) {
            int a = values[i];
            p("abs " + a, Math.abs(a));
            for (int j = 0; j < values.length; j++) {
                int b = values[j];
                mix = mix * 31 + Math.max(a, b) * 3 + Math.min(a, b);
            }
        }
        p("max min", mix);
    }

    static void digits() {
        char[] chars = {0, '/', '0', '1', '9', ':', '@', 'A', 'F', 'Z', '[', '`', 'a', 'f', 'z', '{', 0x7f, 0xff,
            0xffff};
        int[] radices = {Integer.MIN_VALUE, 0, 1, 2, 10, 16, 36, 37, Integer.MAX_VALUE};
        for (int r = 0; r < radices.length; r++) {
            StringBuffer line = new StringBuffer();
            for (int c = 0; c < chars.length; c++) {
                line.append(Character.digit(chars[c], radices[r])).append(' ');
            }
            System.out.println("digit radix " + radices[r] + ": " + line);
        }
    }

    /** Each value of c (the units from c to below end) that is a digit, as "c=v", and how many were not. */
    static String digitsOf(int radix, int c, int end) {
        StringBuffer line = new StringBuffer();
        int none = 0;
        for (; c < end; c++) {
            int v;
            switch (radix) {  // the radix a constant at each call, as callers write it
                case 0: v = Character.digit((char) c, 0); break;
                case 1: v = Character.digit((char) c, 1); break;
                case 2: v = Character.digit((char) c, 2); break;
                case 8: v = Character.digit((char) c, 8); break;
                case 10: v = Character.digit((char) c, 10); break;
                case 16: v = Character.digit((char) c, 16); break;
                case 36: v = Character.digit((char) c, 36); break;
                case 37: v = Character.digit((char) c, 37); break;
                default: v = Character.digit((char) c, radix); break;
            }
            if (v < 0) {
                none++;
            } else {
                line.append(Integer.toHexString(c)).append('=').append(v).append(' ');
            }
        }
        return line.append("none ").append(none).toString();
    }

    /**
     * Every radix from below 2 to past 36, constant at the call and not, over the ISO Latin-1
     * units and those after them up to the first other script's digits; then chars made as
     * '0' + (i & m), whose narrowing the translator may leave out, at radices 10 and 36.
     */
    static void digitSweep() {
        int[] radices = {0, 1, 2, 8, 10, 16, 36, 37};
        for (int r = 0; r < radices.length; r++) {
            System.out.println("constant radix " + radices[r] + ": " + digitsOf(radices[r], 0, 0x600));
        }
        for (int radix = -1; radix <= 38; radix++) {
            System.out.println("radix " + radix + ": " + digitsOf(radix, 0x20, 0x80));
        }
        int decimal = 0, letters = 0, wide = 0;
        for (int i = 0; i < 200; i++) {
            decimal += Character.digit((char) ('0' + (i & 15)), 10);
            letters += Character.digit((char) ('0' + (i & 63)), 36) * (i + 1);
            wide += Character.digit((char) (0x7F00 + (i & 0xFF)), 16);
        }
        p("made chars", decimal);
        p("made chars radix 36", letters);
        p("made chars above Latin-1", wide);
    }

    public static void main(String[] args) {
        charAt();
        lengths();
        math();
        digits();
        digitSweep();
    }
}

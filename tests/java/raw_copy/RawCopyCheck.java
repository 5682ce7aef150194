package com.mivo.vm;

/**
 * The raw copy checks every array it writes or reads, whatever its caller tested: a byte range
 * outside the elements (an offset that wrapped, a count past the end, the header) throws, and the
 * arrays keep their length and contents.
 */
public class RawCopyCheck {
    static final int HEADER = 16;

    static String attempt(Object src, int srcOffset, Object dst, int dstOffset, int n) {
        try {
            RawMemory.copy(src, srcOffset, dst, dstOffset, n);
            return "copied";
        } catch (RuntimeException e) {
            String name = e.getClass().getName();
            return name.substring(name.lastIndexOf('.') + 1);
        }
    }

    public static void main(String[] args) {
        char[] src = {'a', 'b', 'c', 'd'};
        char[] dst = new char[4];
        Object[] cases = {
            "whole array", new int[] {HEADER, HEADER, 8},
            "last unit", new int[] {HEADER + 6, HEADER + 6, 2},
            "one byte past the end", new int[] {HEADER, HEADER, 9},
            "destination offset wrapped (2 * MAX_VALUE)", new int[] {HEADER, HEADER + 2 * Integer.MAX_VALUE, 6},
            "destination over the length word", new int[] {HEADER, HEADER - 4, 4},
            "source offset past the end", new int[] {HEADER + 8, HEADER, 2},
            "negative source offset", new int[] {-4, HEADER, 2},
        };
        for (int i = 0; i < cases.length; i += 2) {
            int[] c = (int[]) cases[i + 1];
            dst = new char[4];
            String result = attempt(src, c[0], dst, c[1], c[2]);
            System.out.println(cases[i] + ": " + result + ", dst length " + dst.length + " \"" + new String(dst).replace('\0', '.') + "\"");
        }
        System.out.println("not an array: " + attempt(src, HEADER, "text", HEADER, 2));
        System.out.println("null destination: " + attempt(src, HEADER, null, HEADER, 2));
        System.out.println("source length " + src.length + " \"" + new String(src) + "\"");
    }
}

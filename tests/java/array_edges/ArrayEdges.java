/**
 * Arrays at their edges against the reference JVM: System.arraycopy with every bad argument (the
 * exception's class and what the destination holds after it: nothing copied, except the elements
 * before one an Object[] copy cannot store), ranges whose ends overflow an int, overlapping
 * copies in both directions for each element size, and negative sizes at every dimension of
 * newarray, anewarray and multianewarray.
 */
public class ArrayEdges {
    static final int MAX = Integer.MAX_VALUE;

    public static void main(String[] args) {
        badCopies();
        overlaps();
        negativeSizes();
    }

    static String ints(int[] a) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < a.length; i++) {
            sb.append(i == 0 ? "" : ",").append(a[i]);
        }
        return sb.toString();
    }

    static String objects(Object[] a) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < a.length; i++) {
            sb.append(i == 0 ? "" : ",").append(a[i]);
        }
        return sb.toString();
    }

    // Source position, destination position, length; the arrays are {1..5} into {0,0,0,0,0}.
    static final int[][] BAD_RANGES = {
        {-1, 0, 1}, {0, -1, 1}, {0, 0, -1}, {MIN(), 0, 1}, {0, 0, MIN()}, {4, 0, 2}, {0, 4, 2}, {6, 0, 0},
        {0, 6, 0}, {MAX, 0, 1}, {1, 0, MAX}, {0, MAX, 1}, {0, 1, MAX}, {MAX, MAX, MAX}, {5, 5, 0},
    };

    static int MIN() {
        return Integer.MIN_VALUE;
    }

    static void badCopies() {
        for (int i = 0; i < BAD_RANGES.length; i++) {
            int[] r = BAD_RANGES[i];
            int[] dst = new int[5];
            String result;
            try {
                System.arraycopy(new int[] {1, 2, 3, 4, 5}, r[0], dst, r[1], r[2]);
                result = "copied";
            } catch (RuntimeException e) {
                result = e.getClass().getName();
            }
            System.out.println("arraycopy(" + r[0] + ", " + r[1] + ", " + r[2] + "): " + result + " [" + ints(dst) + "]");
        }
        Object[][] pairs = {
            {null, new int[2]}, {new int[2], null}, {"ab", new char[2]}, {new char[2], "ab"},
            {new int[2], new long[2]}, {new byte[2], new boolean[2]}, {new int[2], new float[2]},
            {new int[2], new Object[2]}, {new Object[2], new int[2]}, {new String[] {"a", "b"}, new Integer[2]},
            {new Object[] {"a", "b", new Integer(3), "d"}, new String[4]},
            {new Object[] {"a", null, "c"}, new String[3]},
            {new Object[][] {new String[1], new Object[1]}, new String[2][]},
            {new int[2][], new Object[2]}, {new int[2][], new long[2][]},
        };
        for (int i = 0; i < pairs.length; i++) {
            Object src = pairs[i][0];
            Object dst = pairs[i][1];
            String result;
            try {
                System.arraycopy(src, 0, dst, 0, i == 10 ? 4 : 2);
                result = "copied";
            } catch (RuntimeException e) {
                result = e.getClass().getName();
            }
            String after = dst instanceof Object[] ? " [" + shape((Object[]) dst) + "]" : "";
            System.out.println("arraycopy pair " + i + ": " + result + after);
        }
    }

    /** Elements by kind, so that arrays copied in show as such without their addresses. */
    static String shape(Object[] a) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < a.length; i++) {
            Object o = a[i];
            String s = o == null ? "null" : o instanceof String ? (String) o : o instanceof Object[] ? "array"
                    : o instanceof int[] ? "ints" : o.toString();
            sb.append(i == 0 ? "" : ",").append(s);
        }
        return sb.toString();
    }

    static void overlaps() {
        int[] shifts = {2, -2, 1, -1, 0};
        for (int s = 0; s < shifts.length; s++) {
            int from = shifts[s] > 0 ? 0 : -shifts[s];
            int to = shifts[s] > 0 ? shifts[s] : 0;
            int n = 8 - Math.abs(shifts[s]);
            byte[] b = new byte[8];
            char[] c = new char[8];
            int[] i = new int[8];
            long[] l = new long[8];
            Object[] o = new Object[8];
            for (int k = 0; k < 8; k++) {
                b[k] = (byte) k;
                c[k] = (char) ('a' + k);
                i[k] = k * 10;
                l[k] = k * 100000000000L;
                o[k] = "o" + k;
            }
            System.arraycopy(b, from, b, to, n);
            System.arraycopy(c, from, c, to, n);
            System.arraycopy(i, from, i, to, n);
            System.arraycopy(l, from, l, to, n);
            System.arraycopy(o, from, o, to, n);
            StringBuffer sb = new StringBuffer("overlap by " + shifts[s] + ":");
            for (int k = 0; k < 8; k++) {
                sb.append(' ').append(b[k]).append(c[k]).append('/').append(i[k]).append('/').append(l[k]).append('/').append(o[k]);
            }
            System.out.println(sb);
        }
    }

    static void negativeSizes() {
        int[][] sizes = {{-1}, {MIN()}, {2, -1}, {-1, 2}, {0, -1}, {-1, -1}, {2, 2, -1}, {0, 0, -1}, {1, -1, 0}};
        for (int i = 0; i < sizes.length; i++) {
            int[] n = sizes[i];
            StringBuffer name = new StringBuffer();
            for (int k = 0; k < n.length; k++) {
                name.append('[').append(n[k]).append(']');
            }
            System.out.println("new int" + name + ": " + make(n, true) + "; new String" + name + ": " + make(n, false));
        }
    }

    static String make(int[] n, boolean ints) {
        try {
            int length;
            if (n.length == 1) {
                length = ints ? new int[n[0]].length : new String[n[0]].length;
            } else if (n.length == 2) {
                length = ints ? new int[n[0]][n[1]].length : new String[n[0]][n[1]].length;
            } else {
                length = ints ? new int[n[0]][n[1]][n[2]].length : new String[n[0]][n[1]][n[2]].length;
            }
            return "made " + length;
        } catch (NegativeArraySizeException e) {
            return "NegativeArraySizeException";
        } catch (OutOfMemoryError e) {
            return "OutOfMemoryError";
        }
    }
}

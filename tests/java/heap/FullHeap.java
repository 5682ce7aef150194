// Allocation as compiled code does it: objects of many sizes and arrays of every element type,
// from length 0 to large, each checked zero when new and filled, kept in rings so that the
// collections the churn brings move and free them while the kept ones must stay intact; then the
// heap filled until OutOfMemoryError, which must come only once the heap is really full and be
// caught like any throwable, with everything allocated before it intact, and the heap usable
// again once the filling is dropped.
public class FullHeap {
    static class S1 { int a; }
    static class S2 { int a, b, c, d, e; }
    static class S3 extends S2 { long f, g, h; }
    static class S4 extends S3 { Object o; double x, y, z, w, v; }
    static class Node { Node next; int[] payload; }

    static int bad;

    static void expectZero(boolean zero, String kind, int length) {
        if (!zero && bad++ < 5) {
            System.out.println("not zero: " + kind + " of length " + length);
        }
    }

    public static void main(String[] args) {
        Object[] ring = new Object[256];
        int[] sums = new int[256];
        long total = 0;
        for (int i = 0; i < 20000; i++) {
            S1 s1 = new S1();
            expectZero(s1.a == 0, "S1", -1);
            s1.a = i;
            S4 s4 = new S4();
            expectZero(s4.a == 0 && s4.e == 0 && s4.h == 0 && s4.o == null && s4.v == 0, "S4", -1);
            s4.e = i;
            s4.h = i;
            s4.o = s1;
            int length = (i * 7) % 300;
            if (i % 1000 == 999) {
                length = 40000;
            }
            Object array;
            int sum = 0;
            switch (i % 5) {
                case 0: {
                    byte[] b = new byte[length];
                    for (int k = 0; k < b.length; k++) {
                        expectZero(b[k] == 0, "byte[]", length);
                        b[k] = (byte) (i + k);
                        sum += b[k];
                    }
                    array = b;
                    break;
                }
                case 1: {
                    char[] c = new char[length];
                    for (int k = 0; k < c.length; k++) {
                        expectZero(c[k] == 0, "char[]", length);
                        c[k] = (char) (i + k);
                        sum += c[k];
                    }
                    array = c;
                    break;
                }
                case 2: {
                    int[] n = new int[length];
                    for (int k = 0; k < n.length; k++) {
                        expectZero(n[k] == 0, "int[]", length);
                        n[k] = i * k;
                        sum += n[k];
                    }
                    array = n;
                    break;
                }
                case 3: {
                    long[] l = new long[length];
                    for (int k = 0; k < l.length; k++) {
                        expectZero(l[k] == 0, "long[]", length);
                        l[k] = ((long) i << 32) | k;
                        sum += (int) (l[k] ^ (l[k] >>> 32));
                    }
                    array = l;
                    break;
                }
                default: {
                    Object[] o = new Object[length];
                    for (int k = 0; k < o.length; k++) {
                        expectZero(o[k] == null, "Object[]", length);
                        o[k] = (k & 1) == 0 ? (Object) s4 : s1;
                        sum += k & 1;
                    }
                    array = o;
                    break;
                }
            }
            int slot = i & 255;
            if (ring[slot] != null && checksum(ring[slot]) != sums[slot]) {
                bad++;
            }
            ring[slot] = length > 1000 ? null : array;
            sums[slot] = sum;
            total += sum + s4.e + s1.a;
        }
        for (int k = 0; k < 256; k++) {
            if (ring[k] != null && checksum(ring[k]) != sums[k]) {
                bad++;
            }
        }
        System.out.println("churn total " + total + ", damaged or not zero " + bad);

        // What is printed while the heap is still full is made before it fills: concatenating a
        // line then would allocate, and could itself run out of memory. Indexed by the outcome.
        String[] caughtLines = new String[4];
        for (int k = 0; k < 4; k++) {
            caughtLines[k] = "out of memory caught " + (k >= 2) + ", chain intact " + ((k & 1) != 0);
        }
        String[] whenFullLines = {"out of memory only when full false", "out of memory only when full true"};

        Node head = null;
        int count = 0;
        boolean caught = false;
        try {
            while (true) {
                Node n = new Node();
                n.payload = new int[1000 + (count % 7) * 100];
                n.payload[0] = count;
                n.next = head;
                head = n;
                count++;
            }
        } catch (OutOfMemoryError e) {
            caught = true;
        }
        // Only a heap really full throws: what is left free is less than a few nodes.
        long left = Runtime.getRuntime().freeMemory();
        int intact = 0;
        for (Node n = head; n != null; n = n.next) {
            if (n.payload[0] == count - 1 - intact && n.payload.length == 1000 + (n.payload[0] % 7) * 100) {
                intact++;
            }
        }
        System.out.println(caughtLines[(caught ? 2 : 0) + (intact == count && count > 100 ? 1 : 0)]);
        System.out.println(whenFullLines[left < 32768 ? 1 : 0]);
        head = null;
        int[][] again = new int[64][];
        for (int k = 0; k < again.length; k++) {
            again[k] = new int[4000];
        }
        System.out.println("usable again " + (again[63].length == 4000));
    }

    static int checksum(Object array) {
        int sum = 0;
        if (array instanceof byte[]) {
            byte[] b = (byte[]) array;
            for (int k = 0; k < b.length; k++) sum += b[k];
        } else if (array instanceof char[]) {
            char[] c = (char[]) array;
            for (int k = 0; k < c.length; k++) sum += c[k];
        } else if (array instanceof int[]) {
            int[] n = (int[]) array;
            for (int k = 0; k < n.length; k++) sum += n[k];
        } else if (array instanceof long[]) {
            long[] l = (long[]) array;
            for (int k = 0; k < l.length; k++) sum += (int) (l[k] ^ (l[k] >>> 32));
        } else {
            Object[] o = (Object[]) array;
            for (int k = 0; k < o.length; k++) sum += o[k] instanceof S1 ? 1 : 0;
        }
        return sum;
    }
}

// Counted loops as javac writes them (the test at the top, a goto back to it), compiled by
// javac for this program: the loops whose index the translator proves in bounds, and each way
// the proof must not hold (a bound that changes, an array or index stored inside, a negative
// start, an empty array), with the exceptions they throw caught inside and outside the loops.
// Objects compared in pairs, as a game's entities are, with the outer one null, set to null
// inside the inner loop, or its failure caught outside.
public class JavacLoops {
    static void p(String label, int v) {
        System.out.print(label);
        System.out.print(' ');
        System.out.println(v);
    }

    static void failed(String label, Throwable t) {
        System.out.print(label);
        System.out.print(' ');
        System.out.println(t.getClass().getName());
    }

    static int sum(int[] a) {
        int s = 0;
        for (int i = 0; i < a.length; i++) {
            s = s * 31 + a[i];
        }
        return s;
    }

    static int sumBelow(int[] a, int n) {
        int s = 0;
        for (int i = 0; i < n; i++) {
            s = s * 31 + a[i];
        }
        return s;
    }

    static int sumThrough(int[] a, int last) {
        int s = 0;
        for (int i = 0; i <= last; i++) {
            s = s * 31 + a[i];
        }
        return s;
    }

    static int sumFrom(int[] a, int start) {
        int s = 0;
        for (int i = start; i < a.length; i++) {
            s = s * 31 + a[i];
        }
        return s;
    }

    static int everyThird(int[] a) {
        int s = 0;
        for (int i = 1; i < a.length; i += 3) {
            s = s * 31 + a[i];
            a[i] = s;
        }
        return s;
    }

    // The array changes under the loop: the bound read at the test is the new array's.
    static int reassigned(int[] a, int[] b) {
        int s = 0;
        for (int i = 0; i < a.length; i++) {
            s = s * 31 + a[i];
            if (i == 2) {
                a = b;
            }
        }
        return s;
    }

    // The bound grows inside: the index passes the array's end.
    static int boundGrows(int[] a) {
        int s = 0;
        int n = a.length;
        for (int i = 0; i < n; i++) {
            s = s * 31 + a[i];
            if (i == 1) {
                n += 3;
            }
        }
        return s;
    }

    // The index is stored inside: a value read from the array sends it anywhere.
    static int indexStored(int[] a) {
        int s = 0;
        for (int i = 0; i < a.length; i++) {
            s = s * 31 + a[i];
            if (a[i] < 0) {
                i = a[i];
            }
        }
        return s;
    }

    // A while loop with the same shape, and a loop whose body a continue leaves early.
    static int whileAndContinue(int[] a) {
        int s = 0;
        int i = 0;
        while (i < a.length) {
            s += a[i];
            i++;
        }
        for (int j = 0; j < a.length; j++) {
            if ((a[j] & 1) == 0) {
                continue;
            }
            s = s * 3 + a[j];
        }
        return s;
    }

    static int rows(int[][] m) {
        int s = 0;
        for (int i = 0; i < m.length; i++) {
            int[] row = m[i];
            for (int j = i; j < row.length; j++) {
                s = s * 7 + row[j] + m[i][j];
            }
        }
        return s;
    }

    // An element access that fails inside the inner loop, caught by the outer one.
    static int caughtOutside(int[][] m) {
        int s = 0;
        for (int i = 0; i < m.length; i++) {
            try {
                for (int j = 0; j < m.length; j++) {
                    s = s * 5 + m[i][j];
                }
            } catch (ArrayIndexOutOfBoundsException e) {
                s += 1000;
            } catch (NullPointerException e) {
                s += 2000;
            }
        }
        return s;
    }

    static final class Box {
        int x;
        int w;
        int hits;

        Box(int x, int w) {
            this.x = x;
            this.w = w;
        }

        boolean overlaps(Box o) {
            if (x >= o.x + o.w) {
                return false;
            }
            return o.x < x + w;
        }
    }

    static Box[] boxes(int n) {
        Box[] bs = new Box[n];
        for (int i = 0; i < n; i++) {
            bs[i] = new Box((i * 37) % 50, 5 + i % 7);
        }
        return bs;
    }

    static int pairs(Box[] bs) {
        int hits = 0;
        for (int i = 0; i < bs.length; i++) {
            Box a = bs[i];
            for (int j = i + 1; j < bs.length; j++) {
                Box b = bs[j];
                if (a.overlaps(b)) {
                    a.hits++;
                    b.hits++;
                    hits++;
                }
            }
        }
        return hits;
    }

    // The outer element set to null inside the inner loop.
    static int pairsUntilNull(Box[] bs) {
        int hits = 0;
        for (int i = 0; i < bs.length; i++) {
            Box a = bs[i];
            try {
                for (int j = i + 1; j < bs.length; j++) {
                    if (a.overlaps(bs[j])) {
                        hits++;
                    }
                    if (j == i + 2) {
                        a = null;
                    }
                }
            } catch (NullPointerException e) {
                hits += 100;
            }
        }
        return hits;
    }

    static void run(String label, int which) {
        try {
            p(label, body(which));
        } catch (RuntimeException e) {
            failed(label, e);
        }
    }

    static int body(int which) {
        int[] a = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
        int[] empty = new int[0];
        switch (which) {
            case 0: return sum(a);
            case 1: return sum(empty);
            case 2: return sumBelow(a, 10);
            case 3: return sumBelow(a, 11);
            case 4: return sumBelow(a, -3);
            case 5: return sumThrough(a, 9);
            case 6: return sumThrough(a, 10);
            case 7: return sumFrom(a, 4);
            case 8: return sumFrom(a, -1);
            case 9: return sumFrom(empty, 0);
            case 10: return everyThird(a);
            case 11: return reassigned(a, new int[] {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
            case 12: return reassigned(a, new int[] {7, 7, 7});
            case 13: return boundGrows(a);
            case 14: return boundGrows(new int[] {1, 2});
            case 15: return indexStored(a);
            case 16: return indexStored(new int[] {4, -2, 2});
            case 17: return whileAndContinue(a);
            case 18: return rows(new int[][] {{1, 2, 3}, {4, 5, 6}, {7, 8, 9, 10}});
            case 19: return rows(new int[][] {{1, 2, 3}, {4}});
            case 20: return rows(new int[][] {{1, 2}, null});
            case 21: return caughtOutside(new int[][] {{1, 2, 3}, {4, 5}, null, {7, 8, 9}});
            case 22: return sum(null);
            case 23: {
                Box[] bs = boxes(24);
                int hits = pairs(bs);
                int s = 0;
                for (int i = 0; i < bs.length; i++) {
                    s = s * 3 + bs[i].hits;
                }
                return hits * 1000 + s % 1000;
            }
            case 24: {
                Box[] bs = boxes(12);
                bs[5] = null;
                return pairs(bs);
            }
            case 25: return pairsUntilNull(boxes(12));
            default: throw new IllegalStateException();
        }
    }

    public static void main(String[] args) {
        String[] labels = {"sum", "sum of none", "below the length", "below one past", "below a negative",
                           "through the last", "through one past", "from 4", "from -1", "from 0 of none",
                           "every third", "reassigned longer", "reassigned shorter", "bound grows",
                           "bound grows short", "index stored", "index stored negative", "while and continue",
                           "rows", "rows short", "rows null", "caught outside", "null array", "pairs",
                           "pairs with a null", "pairs until null"};
        for (int k = 0; k < labels.length; k++) {
            run(labels[k], k);
        }
    }
}

package com.mivo.util;

/**
 * Two quicksorts with the same scheme: the last element of a range is the pivot, and a
 * hole-moving partition moves larger elements above it and smaller ones below. Elements equal to
 * the pivot stay where they are; the sort is not stable.
 */
public final class Sorter {
    private Sorter() {
    }

    public static void sortInts(int[] a) {
        quicksortInts(a, 0, a.length - 1);
    }

    /** Sorts the vector in place; x goes after y when comparator.compare(x, y) > 0. */
    public static void sortVector(UnsyncVector v, NodeComparator comparator) {
        quicksortVector(v, 0, v.size() - 1, comparator);
    }

    static void quicksortInts(int[] a, int lo, int hi) {
        while (lo < hi) {
            int pivot = a[hi];
            int i = lo - 1;
            int j = hi;
            // The hole starts at hi; elements move into it from alternate ends.
            while (true) {
                do {
                    i++;
                } while (i < j && a[i] <= pivot);
                if (i >= j) {
                    break;
                }
                a[j] = a[i];
                do {
                    j--;
                } while (j > i && a[j] >= pivot);
                if (j <= i) {
                    j = i;
                    break;
                }
                a[i] = a[j];
            }
            a[j] = pivot;
            quicksortInts(a, lo, j - 1);
            lo = j + 1;
        }
    }

    static void quicksortVector(UnsyncVector v, int lo, int hi, NodeComparator c) {
        while (lo < hi) {
            Object pivot = v.elementAt(hi);
            int i = lo - 1;
            int j = hi;
            while (true) {
                do {
                    i++;
                } while (i < j && c.compare(v.elementAt(i), pivot) <= 0);
                if (i >= j) {
                    break;
                }
                v.setElementAt(v.elementAt(i), j);
                do {
                    j--;
                } while (j > i && c.compare(v.elementAt(j), pivot) >= 0);
                if (j <= i) {
                    j = i;
                    break;
                }
                v.setElementAt(v.elementAt(j), i);
            }
            v.setElementAt(pivot, j);
            quicksortVector(v, lo, j - 1, c);
            lo = j + 1;
        }
    }
}

package com.mivo.util;

import java.util.Enumeration;
import java.util.NoSuchElementException;

/**
 * A map from int keys to objects without locking (its users serialise access). The same design
 * as java.util.Hashtable: a power-of-two bucket array indexed by the top bits of key x
 * 0x6AC593A3, chains pushed at the head, doubling when an insertion finds the count at the
 * threshold. There is no remove.
 */
public final class IntHashtable {
    private static final int MULTIPLIER = 0x6AC593A3;

    private IntHashtableEntry[] table;
    private int count;
    private int threshold;
    /** 32 - log2(table length). */
    private int shift;

    public IntHashtable(int initialCapacity) {
        if (initialCapacity < 0) {
            throw new IllegalArgumentException();
        }
        threshold = (3 * initialCapacity) >> 2;
        int bits = 1;
        int largest = initialCapacity == 0 ? 0 : initialCapacity - 1;
        while ((largest >>> bits) != 0) {
            bits++;
        }
        table = new IntHashtableEntry[1 << bits];
        shift = 32 - bits;
    }

    public int size() {
        return count;
    }

    public Object get(int key) {
        for (IntHashtableEntry e = table[bucket(key)]; e != null; e = e.next) {
            if (e.key == key) {
                return e.value;
            }
        }
        return null;
    }

    /** The old value of key, or null; a null value gives NullPointerException. */
    public Object put(int key, Object value) {
        if (value == null) {
            throw new NullPointerException();
        }
        int b = bucket(key);
        for (IntHashtableEntry e = table[b]; e != null; e = e.next) {
            if (e.key == key) {
                Object old = e.value;
                e.value = value;
                return old;
            }
        }
        if (count >= threshold) {
            rehash();
            return put(key, value);
        }
        table[b] = new IntHashtableEntry(key, value, table[b]);
        count++;
        return null;
    }

    public void clear() {
        for (int i = 0; i < table.length; i++) {
            table[i] = null;
        }
        count = 0;
    }

    /** The keys, buckets from the highest index down, each chain from its head. */
    public int[] keyArray() {
        int[] keys = new int[count];
        int n = 0;
        for (int i = table.length - 1; i >= 0; i--) {
            for (IntHashtableEntry e = table[i]; e != null; e = e.next) {
                keys[n++] = e.key;
            }
        }
        return keys;
    }

    /** The values in keyArray's order, over the bucket array of this moment. */
    public Enumeration elements() {
        return new IntHashtableEnumerator(table);
    }

    public String toString() {
        StringBuffer sb = new StringBuffer("{");
        boolean first = true;
        for (int i = table.length - 1; i >= 0; i--) {
            for (IntHashtableEntry e = table[i]; e != null; e = e.next) {
                if (!first) {
                    sb.append(", ");
                }
                first = false;
                sb.append(e.key).append('=').append(String.valueOf(e.value));
            }
        }
        return sb.append('}').toString();
    }

    private void rehash() {
        IntHashtableEntry[] old = table;
        IntHashtableEntry[] grown = new IntHashtableEntry[old.length * 2];
        threshold = (3 * grown.length) >> 2;
        shift--;
        table = grown;
        for (int i = old.length - 1; i >= 0; i--) {
            IntHashtableEntry e = old[i];
            while (e != null) {
                IntHashtableEntry next = e.next;
                int b = bucket(e.key);
                e.next = grown[b];
                grown[b] = e;
                e = next;
            }
        }
    }

    private int bucket(int key) {
        return (key * MULTIPLIER) >>> shift;
    }
}

final class IntHashtableEntry {
    final int key;
    Object value;
    IntHashtableEntry next;

    IntHashtableEntry(int key, Object value, IntHashtableEntry next) {
        this.key = key;
        this.value = value;
        this.next = next;
    }
}

/** Walks the buckets from the highest index down, each chain from its head. */
final class IntHashtableEnumerator implements Enumeration {
    private int index;
    private final IntHashtableEntry[] table;
    private IntHashtableEntry current;

    IntHashtableEnumerator(IntHashtableEntry[] table) {
        this.table = table;
        index = table.length;
    }

    public boolean hasMoreElements() {
        while (current == null && index > 0) {
            current = table[--index];
        }
        return current != null;
    }

    public Object nextElement() {
        if (!hasMoreElements()) {
            throw new NoSuchElementException();
        }
        IntHashtableEntry e = current;
        current = e.next;
        return e.value;
    }
}

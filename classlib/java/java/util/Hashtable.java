package java.util;

/**
 * A map over a power-of-two bucket array: the bucket of a hash is the top bits of its product
 * with 0x6AC593A3, chains are pushed at the head, and the table doubles when an insertion finds
 * the count at the threshold (three quarters). Every method but size and isEmpty holds the
 * table's monitor; the enumerators take no lock and keep the bucket array they started with.
 * A plain Hashtable grows without calling its synchronized rehash (entering the monitor again
 * would inflate the lock until put returns); a subclass's put still calls rehash, which it may
 * override. get, containsKey and put walk the chain each in its own body: the call of a shared
 * finder cost a get some 20 of its 250 instructions.
 * The virtual slots after Object's follow the declaration order: size (3) to clear (13).
 */
public class Hashtable {
    private static final int MULTIPLIER = 0x6AC593A3;

    private HashtableEntry[] table;
    private int count;
    private int threshold;
    /** 32 - log2(table length). */
    private int shift;

    public Hashtable(int initialCapacity) {
        if (initialCapacity < 0) {
            throw new IllegalArgumentException();
        }
        threshold = (3 * initialCapacity) >> 2;
        int bits = 1;
        int largest = initialCapacity == 0 ? 0 : initialCapacity - 1;
        while ((largest >>> bits) != 0) {
            bits++;
        }
        table = new HashtableEntry[1 << bits];
        shift = 32 - bits;
    }

    public Hashtable() {
        this(16);
    }

    public int size() {
        return count;
    }

    public boolean isEmpty() {
        return count == 0;
    }

    public synchronized Enumeration keys() {
        return new HashtableEnumerator(table, true);
    }

    public synchronized Enumeration elements() {
        return new HashtableEnumerator(table, false);
    }

    public synchronized boolean contains(Object value) {
        if (value == null) {
            throw new NullPointerException();
        }
        for (int i = table.length - 1; i >= 0; i--) {
            for (HashtableEntry e = table[i]; e != null; e = e.next) {
                if (e.value.equals(value)) {
                    return true;
                }
            }
        }
        return false;
    }

    public synchronized boolean containsKey(Object key) {
        int h = key.hashCode();
        for (HashtableEntry e = table[(h * MULTIPLIER) >>> shift]; e != null; e = e.next) {
            if (e.hash == h && e.key.equals(key)) {
                return true;
            }
        }
        return false;
    }

    public synchronized Object get(Object key) {
        int h = key.hashCode();
        for (HashtableEntry e = table[(h * MULTIPLIER) >>> shift]; e != null; e = e.next) {
            if (e.hash == h && e.key.equals(key)) {
                return e.value;
            }
        }
        return null;
    }

    protected synchronized void rehash() {
        grow();
    }

    /** Doubles the bucket array; chains are rebuilt from the highest bucket down. */
    private void grow() {
        HashtableEntry[] old = table;
        HashtableEntry[] grown = new HashtableEntry[old.length * 2];
        threshold = (3 * grown.length) >> 2;
        shift--;
        for (int i = old.length - 1; i >= 0; i--) {
            HashtableEntry e = old[i];
            while (e != null) {
                HashtableEntry next = e.next;
                int b = bucket(e.hash);
                e.next = grown[b];
                grown[b] = e;
                e = next;
            }
        }
        table = grown;
    }

    public synchronized Object put(Object key, Object value) {
        if (value == null) {
            throw new NullPointerException();
        }
        int h = key.hashCode();  // a null key: NullPointerException
        for (HashtableEntry e = table[(h * MULTIPLIER) >>> shift]; e != null; e = e.next) {
            if (e.hash == h && e.key.equals(key)) {
                Object old = e.value;
                e.value = value;
                return old;
            }
        }
        if (count >= threshold) {
            if ("java.util.Hashtable".equals(getClass().getName())) {
                grow();
            } else {
                rehash();
            }
        }
        int b = bucket(h);
        table[b] = new HashtableEntry(h, key, value, table[b]);
        count++;
        return null;
    }

    public synchronized Object remove(Object key) {
        int h = key.hashCode();
        int b = bucket(h);
        HashtableEntry previous = null;
        for (HashtableEntry e = table[b]; e != null; previous = e, e = e.next) {
            if (e.hash == h && e.key.equals(key)) {
                if (previous == null) {
                    table[b] = e.next;
                } else {
                    previous.next = e.next;
                }
                count--;
                return e.value;
            }
        }
        return null;
    }

    public synchronized void clear() {
        for (int i = 0; i < table.length; i++) {
            table[i] = null;
        }
        count = 0;
    }

    public synchronized String toString() {
        StringBuffer sb = new StringBuffer("{");
        boolean first = true;
        for (int i = 0; i < table.length; i++) {
            for (HashtableEntry e = table[i]; e != null; e = e.next) {
                if (!first) {
                    sb.append(", ");
                }
                first = false;
                sb.append(String.valueOf(e.key)).append('=').append(String.valueOf(e.value));
            }
        }
        return sb.append('}').toString();
    }

    private int bucket(int h) {
        return (h * MULTIPLIER) >>> shift;
    }
}

final class HashtableEntry {
    final int hash;
    final Object key;
    Object value;
    HashtableEntry next;

    HashtableEntry(int hash, Object key, Object value, HashtableEntry next) {
        this.hash = hash;
        this.key = key;
        this.value = value;
        this.next = next;
    }
}

/** Walks the buckets from the highest index down, each chain from its head. */
final class HashtableEnumerator implements Enumeration {
    private final boolean keys;
    private int index;
    private final HashtableEntry[] table;
    private HashtableEntry current;

    HashtableEnumerator(HashtableEntry[] table, boolean keys) {
        this.table = table;
        this.keys = keys;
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
        HashtableEntry e = current;
        current = e.next;
        return keys ? e.key : e.value;
    }
}

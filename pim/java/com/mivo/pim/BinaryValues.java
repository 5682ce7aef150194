package com.mivo.pim;

final class BinaryValues extends FieldValues {
    byte[][] values;

    BinaryValues(int field, int maxValues) {
        super(field, 0, maxValues);
    }

    void allocate(int capacity) {
        byte[][] grown = new byte[capacity][];
        if (values != null) {
            System.arraycopy(values, 0, grown, 0, count);
        }
        values = grown;
    }

    void clear(int index) {
        values[index] = null;
    }

    void move(int from, int to) {
        values[to] = values[from];
    }

    byte[] get(int index) {
        checkIndex(index);
        return values[index];
    }

    void add(int attrs, byte[] value) {
        int at = reserve(); // first: it may replace the value array
        values[at] = value;
        added(attrs);
    }

    void set(int index, int attrs, byte[] value) {
        checkIndex(index);
        values[index] = value;
        attributes[index] = attrs;
    }

    private static boolean same(byte[] a, byte[] b) {
        if (a == null || b == null) {
            return a == b;
        }
        if (a.length != b.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

    boolean matches(FieldValues other) {
        BinaryValues o = (BinaryValues) other;
        for (int i = 0; i < o.count; i++) {
            if (i >= count || !same(values[i], o.values[i]) || !covers(attributes[i], o.attributes[i])) {
                return false;
            }
        }
        return true;
    }
}

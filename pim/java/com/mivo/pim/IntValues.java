package com.mivo.pim;

final class IntValues extends FieldValues {
    int[] values;

    IntValues(int field, int maxValues) {
        super(field, 3, maxValues);
    }

    void allocate(int capacity) {
        int[] grown = new int[capacity];
        if (values != null) {
            System.arraycopy(values, 0, grown, 0, count);
        }
        values = grown;
    }

    void clear(int index) {
        values[index] = 0;
    }

    void move(int from, int to) {
        values[to] = values[from];
    }

    int get(int index) {
        checkIndex(index);
        return values[index];
    }

    void add(int attrs, int value) {
        int at = reserve(); // first: it may replace the value array
        values[at] = value;
        added(attrs);
    }

    void set(int index, int attrs, int value) {
        checkIndex(index);
        values[index] = value;
        attributes[index] = attrs;
    }

    // Position by position over the values both containers hold (bounded by both counts).
    boolean matches(FieldValues other) {
        IntValues o = (IntValues) other;
        for (int i = 0; i < o.count; i++) {
            if (i >= count || values[i] != o.values[i] || !covers(attributes[i], o.attributes[i])) {
                return false;
            }
        }
        return true;
    }
}

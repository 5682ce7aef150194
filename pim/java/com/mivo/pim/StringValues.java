package com.mivo.pim;

final class StringValues extends FieldValues {
    String[] values;

    StringValues(int field, int maxValues) {
        super(field, 4, maxValues);
    }

    void allocate(int capacity) {
        String[] grown = new String[capacity];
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

    String get(int index) {
        checkIndex(index);
        return values[index];
    }

    void add(int attrs, String value) {
        int at = reserve(); // first: it may replace the value array
        values[at] = value;
        added(attrs);
    }

    void set(int index, int attrs, String value) {
        checkIndex(index);
        values[index] = value;
        attributes[index] = attrs;
    }

    boolean contains(String text) {
        for (int i = 0; i < count; i++) {
            if (values[i] != null && containsIgnoreCase(values[i], text)) {
                return true;
            }
        }
        return false;
    }

    boolean matches(FieldValues other) {
        StringValues o = (StringValues) other;
        for (int j = 0; j < o.count; j++) {
            String want = o.values[j];
            if (want == null || want.length() == 0) {
                continue;
            }
            boolean found = false;
            for (int i = 0; i < count && !found; i++) {
                found = values[i] != null && containsIgnoreCase(values[i], want)
                    && covers(attributes[i], o.attributes[j]);
            }
            if (!found) {
                return false;
            }
        }
        return true;
    }
}

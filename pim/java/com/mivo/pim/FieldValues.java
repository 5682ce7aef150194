package com.mivo.pim;

import javax.microedition.pim.FieldFullException;

/**
 * The values of one field of one item: an indexed list of values of one data type, each with
 * its attribute word, bounded by the list's maximum for the field. The subclasses hold the
 * value array; its capacity always equals that of the attribute array.
 */
abstract class FieldValues {
    private static final int GROWTH = 16;

    final int field;
    final int dataType;
    final int maxValues;
    int count;
    int[] attributes;

    FieldValues(int field, int dataType, int maxValues) {
        this.field = field;
        this.dataType = dataType;
        this.maxValues = maxValues;
        attributes = new int[Math.min(maxValues, GROWTH)];
        allocate(attributes.length);
    }

    /** Makes the value array of the given capacity, keeping the first count values. */
    abstract void allocate(int capacity);

    /** Clears the value slot at index (after a removal). */
    abstract void clear(int index);

    /** Moves the value at from to to. */
    abstract void move(int from, int to);

    /** Whether the candidate's values (this) match those of a matching item's container. */
    abstract boolean matches(FieldValues other);

    final void checkIndex(int index) {
        if (index < 0 || index >= count) {
            throw new IndexOutOfBoundsException();
        }
    }

    final int getAttributes(int index) {
        checkIndex(index);
        return attributes[index];
    }

    /**
     * Checks for room and grows both arrays; answers the index the new value goes to. Call it
     * before naming the value array: it may replace it.
     */
    final int reserve() {
        if (count >= maxValues) {
            throw new FieldFullException();
        }
        if (count == attributes.length) {
            int capacity = (int) Math.min((long) maxValues, (long) count + GROWTH);
            int[] grown = new int[capacity];
            System.arraycopy(attributes, 0, grown, 0, count);
            attributes = grown;
            allocate(capacity);
        }
        return count;
    }

    final void added(int attrs) {
        attributes[count++] = attrs;
    }

    void remove(int index) {
        checkIndex(index);
        for (int i = index + 1; i < count; i++) {
            move(i, i - 1);
            attributes[i - 1] = attributes[i];
        }
        count--;
        attributes[count] = 0;
        clear(count);
    }

    /** Every one of the low 16 attribute bits set in m is set in c. */
    static boolean covers(int c, int m) {
        return (m & 0xFFFF & ~c) == 0;
    }

    /** Case-insensitive substring test; an empty pattern is in every text. */
    static boolean containsIgnoreCase(String text, String pattern) {
        if (pattern.length() > text.length()) {
            return false;
        }
        if (pattern.length() == 0) {
            return true;
        }
        String t = text.toUpperCase();
        String p = pattern.toUpperCase();
        return t.indexOf(p) >= 0;
    }

    /** A container of the data type, or null for an unknown type. */
    static FieldValues create(int field, int dataType, int maxValues, int arraySize) {
        switch (dataType) {
        case 0: return new BinaryValues(field, maxValues);
        case 1: return new BooleanValues(field, maxValues);
        case 2: return new DateValues(field, maxValues);
        case 3: return new IntValues(field, maxValues);
        case 4: return new StringValues(field, maxValues);
        case 5: return new StringArrayValues(field, maxValues, arraySize);
        default: return null;
        }
    }
}

package com.mivo.util;

import java.util.Enumeration;
import java.util.NoSuchElementException;

/**
 * A growable list without locking, confined to one thread or guarded by its owner. It carries one
 * built-in enumeration cursor (hasMoreElements, nextElement) that insertions and removals below
 * it keep pointing at the same element.
 *
 * Growth: capacity + increment when the increment is positive, else doubling. A capacity of 0
 * (a wrapped empty array) grows to what is needed, since doubling it would stay 0.
 */
public final class UnsyncVector implements Enumeration {
    private int increment;
    private int count;
    private Object[] data;
    private int cursor;

    public UnsyncVector(int initialCapacity, int increment) {
        data = new Object[initialCapacity < 1 ? 1 : initialCapacity];
        this.increment = increment;
    }

    /** Wraps array without copying; all of it is in use. */
    public UnsyncVector(Object[] array) {
        count = array.length;
        data = array;
    }

    public int size() {
        return count;
    }

    public int capacity() {
        return data.length;
    }

    public boolean isEmpty() {
        return count == 0;
    }

    public Object elementAt(int index) {
        if (index < 0 || index >= count) {
            throw new ArrayIndexOutOfBoundsException();
        }
        return data[index];
    }

    public Object firstElement() {
        if (count == 0) {
            throw new NoSuchElementException();
        }
        return data[0];
    }

    public void setElementAt(Object obj, int index) {
        if (index >= count) {
            throw new ArrayIndexOutOfBoundsException();
        }
        data[index] = obj;
    }

    public void addElement(Object obj) {
        if (count == data.length) {
            grow(count + 1);
        }
        data[count++] = obj;
    }

    /** Stores obj in the first null slot of the whole array (holes below the count too). */
    public int addElementReuse(Object obj) {
        for (int i = 0; i < data.length; i++) {
            if (data[i] == null) {
                data[i] = obj;
                if (i >= count) {
                    count = i + 1;
                }
                return i;
            }
        }
        int at = count;
        addElement(obj);
        return at;
    }

    public void insertElementAt(Object obj, int index) {
        if (index < 0 || index > count) {
            throw new ArrayIndexOutOfBoundsException();
        }
        if (count == data.length) {
            grow(count + 1);
        }
        System.arraycopy(data, index, data, index + 1, count - index);
        data[index] = obj;
        count++;
        if (index < cursor) {
            cursor++;
        }
    }

    public void removeElementAt(int index) {
        if (index < 0 || index >= count) {
            throw new ArrayIndexOutOfBoundsException();
        }
        System.arraycopy(data, index + 1, data, index, count - index - 1);
        count--;
        data[count] = null;
        if (index < cursor) {
            cursor--;
        }
    }

    /** Removes the first element identical to obj (identity, not equals). */
    public boolean removeElement(Object obj) {
        int i = indexOfIdentity(obj, 0);
        if (i < 0) {
            return false;
        }
        removeElementAt(i);
        return true;
    }

    /** Empties the vector; the cursor stays where it was. */
    public void removeAllElements() {
        for (int i = count - 1; i >= 0; i--) {
            data[i] = null;
        }
        count = 0;
    }

    public boolean contains(Object obj) {
        return indexOf(obj, 0) != -1;
    }

    public int indexOf(Object obj) {
        return indexOf(obj, 0);
    }

    /** A null obj is searched by identity, any other with obj.equals(element). */
    public int indexOf(Object obj, int from) {
        if (obj == null) {
            return indexOfIdentity(null, from);
        }
        for (int i = from < 0 ? 0 : from; i < count; i++) {
            if (obj.equals(data[i])) {
                return i;
            }
        }
        return -1;
    }

    public int indexOfIdentity(Object obj, int from) {
        for (int i = from < 0 ? 0 : from; i < count; i++) {
            if (data[i] == obj) {
                return i;
            }
        }
        return -1;
    }

    /** From the top down, after checking that the target is long enough. */
    public void copyInto(Object[] array) {
        if (array.length < count) {
            throw new ArrayIndexOutOfBoundsException();
        }
        for (int i = count - 1; i >= 0; i--) {
            array[i] = data[i];
        }
    }

    public void ensureCapacity(int min) {
        if (data.length < min) {
            grow(min);
        }
    }

    public Object clone() {
        UnsyncVector copy = new UnsyncVector(data.length, increment);
        System.arraycopy(data, 0, copy.data, 0, count);
        copy.count = count;
        return copy;
    }

    /**
     * Copies increment, count and elements into target (slots above the count keep what they
     * held) and returns it; a null target gives a clone.
     */
    public UnsyncVector copyTo(UnsyncVector target) {
        if (target == null) {
            return (UnsyncVector) clone();
        }
        target.ensureCapacity(count);
        target.increment = increment;
        target.count = count;
        System.arraycopy(data, 0, target.data, 0, count);
        return target;
    }

    public String toString() {
        StringBuffer sb = new StringBuffer("[ ");
        for (int i = 0; i < count; i++) {
            if (i > 0) {
                sb.append(", ");
            }
            sb.append(String.valueOf(data[i]));
        }
        return sb.append(" ]").toString();
    }

    public boolean hasMoreElements() {
        return cursor < count;
    }

    public Object nextElement() {
        if (cursor < 0 || cursor >= count) {
            throw new NoSuchElementException();
        }
        return data[cursor++];
    }

    /**
     * Replaces the array by one of at least min slots: steps of the increment, or doubling, until
     * min is reached. A capacity of 0 takes min itself, since no step would raise it.
     */
    private void grow(int min) {
        int capacity = data.length;
        if (capacity == 0) {
            capacity = min;
        } else if (increment > 0) {
            capacity += increment * ((min - capacity + increment - 1) / increment);
        } else {
            while (capacity < min) {
                capacity *= 2;
            }
        }
        Object[] larger = new Object[capacity];
        System.arraycopy(data, 0, larger, 0, count);
        data = larger;
    }
}

package java.util;

import com.mivo.vm.RawMemory;

/**
 * The growable list. Methods that touch elements hold the vector's monitor for their whole
 * body; capacity, size and isEmpty read the fields without it. Bad indices end in the array
 * access's own ArrayIndexOutOfBoundsException (an index at or past the count is replaced by -1
 * first). The virtual slots after Object's follow the declaration order below, elementAt (3) to
 * removeAllElements (24); Stack and other classes call through them.
 */
public class Vector {
    /**
     * Only ever given `new Object[n]` straight from the allocation (the compiler proves that and
     * stores into a plain Vector's array without the element's class check).
     */
    protected Object[] elementData;
    protected int elementCount;
    /** Growth step; 0 or less doubles the capacity. */
    protected int capacityIncrement;

    /** What emptied slots are copied from: one copy costs less than a checked store a slot. */
    private static final Object[] NULLS = new Object[64];

    public Vector(int initialCapacity, int capacityIncrement) {
        if (initialCapacity < 0) {
            throw new IllegalArgumentException();
        }
        elementData = new Object[initialCapacity];
        this.capacityIncrement = capacityIncrement;
    }

    public Vector(int initialCapacity) {
        this(initialCapacity, 0);
    }

    public Vector() {
        this(10, 0);
    }

    /** Without a local or a call, so that calls take it in line (an index past the count as -1). */
    public synchronized Object elementAt(int index) {
        if (index >= elementCount) {
            return elementData[-1];
        }
        return elementData[index];
    }

    /** From the last element down, so a short target fails before anything is copied. */
    public synchronized void copyInto(Object[] anArray) {
        for (int i = elementCount - 1; i >= 0; i--) {
            anArray[i] = elementData[i];
        }
    }

    public synchronized void trimToSize() {
        if (elementCount < elementData.length) {
            Object[] old = elementData;
            elementData = new Object[elementCount];
            System.arraycopy(old, 0, elementData, 0, elementCount);
        }
    }

    public synchronized void ensureCapacity(int minCapacity) {
        if (minCapacity > elementData.length) {
            grow(minCapacity);
        }
    }

    public synchronized void setSize(int newSize) {
        Object[] data = elementData;
        if (newSize > data.length) {
            grow(newSize);
        } else {
            empty(data, newSize, elementCount);
        }
        elementCount = newSize;
    }

    public int capacity() {
        return elementData.length;
    }

    public int size() {
        return elementCount;
    }

    public boolean isEmpty() {
        return elementCount == 0;
    }

    public Enumeration elements() {
        return new VectorEnumerator(this);
    }

    public boolean contains(Object elem) {
        return indexOf(elem, 0) >= 0;
    }

    public int indexOf(Object elem) {
        return indexOf(elem, 0);
    }

    public synchronized int indexOf(Object elem, int index) {
        for (int i = index; i < elementCount; i++) {
            if (matches(elem, elementData[i])) {
                return i;
            }
        }
        return -1;
    }

    public int lastIndexOf(Object elem) {
        return lastIndexOf(elem, elementCount - 1);
    }

    public synchronized int lastIndexOf(Object elem, int index) {
        if (index >= elementCount) {
            throw new IndexOutOfBoundsException();
        }
        for (int i = index; i >= 0; i--) {
            if (matches(elem, elementData[i])) {
                return i;
            }
        }
        return -1;
    }

    public synchronized Object firstElement() {
        if (elementCount == 0) {
            throw new NoSuchElementException();
        }
        return elementData[0];
    }

    public synchronized Object lastElement() {
        if (elementCount == 0) {
            throw new NoSuchElementException();
        }
        return elementData[elementCount - 1];
    }

    public synchronized void setElementAt(Object obj, int index) {
        if (index >= elementCount) {
            index = -1;
        }
        elementData[index] = obj;
    }

    public synchronized void removeElementAt(int index) {
        if (index < 0 || index >= elementCount) {
            throw new ArrayIndexOutOfBoundsException();
        }
        int tail = elementCount - index - 1;
        if (tail > 0) {
            System.arraycopy(elementData, index + 1, elementData, index, tail);
        }
        elementCount--;
        elementData[elementCount] = null;
    }

    public synchronized void insertElementAt(Object obj, int index) {
        if (index > elementCount) {
            throw new ArrayIndexOutOfBoundsException();
        }
        if (elementCount + 1 > elementData.length) {
            grow(elementCount + 1);
        }
        System.arraycopy(elementData, index, elementData, index + 1, elementCount - index);
        elementData[index] = obj;
        elementCount++;
    }

    /**
     * Without a local, and growing only through a call before anything is stored, so that calls
     * take it in line where the capacity suffices.
     */
    public synchronized void addElement(Object obj) {
        if (elementCount >= elementData.length) {
            grow(elementCount + 1);
        }
        elementData[elementCount] = obj;
        elementCount = elementCount + 1;
    }

    public synchronized boolean removeElement(Object obj) {
        int i = indexOf(obj, 0);
        if (i < 0) {
            return false;
        }
        removeElementAt(i);
        return true;
    }

    public synchronized void removeAllElements() {
        empty(elementData, 0, elementCount);
        elementCount = 0;
    }

    public synchronized String toString() {
        StringBuffer sb = new StringBuffer("[");
        for (int i = 0; i < elementCount; i++) {
            if (i > 0) {
                sb.append(", ");
            }
            sb.append(String.valueOf(elementData[i]));
        }
        return sb.append(']').toString();
    }

    /** A null probe matches null elements; any other uses the probe's equals. */
    private static boolean matches(Object probe, Object element) {
        return probe == null ? element == null : probe.equals(element);
    }

    /**
     * Nulls slots from .. to - 1 of data, a block of NULLS at a time. A negative from ends in
     * ArrayIndexOutOfBoundsException where a store would have been made, and so does a count past
     * the array's end (a subclass's doing), in the copy.
     */
    private static void empty(Object[] data, int from, int to) {
        if (from < 0 && from < to) {
            throw new ArrayIndexOutOfBoundsException();
        }
        for (int i = from; i < to; i += NULLS.length) {
            int n = to - i < NULLS.length ? to - i : NULLS.length;
            RawMemory.copy(NULLS, RawMemory.ARRAY_ELEMENTS, data, RawMemory.ARRAY_ELEMENTS + (i << 2), n << 2);
        }
    }

    /** The step (or doubling), at least minCapacity, into elementData. */
    private void grow(int minCapacity) {
        int capacity = elementData.length;
        int grown = capacityIncrement > 0 ? capacity + capacityIncrement : 2 * capacity;
        if (grown < minCapacity) {
            grown = minCapacity;
        }
        Object[] old = elementData;
        elementData = new Object[grown];
        System.arraycopy(old, 0, elementData, 0, elementCount);
    }
}

/** Vector.elements: reads the vector's current count and array, without a lock. */
final class VectorEnumerator implements Enumeration {
    private final Vector vector;
    private int next;

    VectorEnumerator(Vector vector) {
        this.vector = vector;
    }

    public boolean hasMoreElements() {
        return next < vector.elementCount;
    }

    public Object nextElement() {
        if (next >= vector.elementCount) {
            throw new NoSuchElementException();
        }
        return vector.elementData[next++];
    }
}

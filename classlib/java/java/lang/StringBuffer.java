package java.lang;

import com.mivo.vm.HeapAllocator;

/**
 * A growable UTF-16 buffer.
 *
 * toString of a long text does not copy: the String it makes uses this buffer's own array. The
 * buffer then never writes the units 0 .. shared - 1 of that array again; a change inside that
 * range first moves the buffer to a private copy (copyOnWrite), growth moves it to a bigger array
 * (expand). Appends write only at positions >= count >= shared, so "append, append, toString"
 * copies the characters exactly once. A short text (toString) is copied into a String carved
 * with its array in one step, and the buffer stays private.
 *
 * Invariant: 0 <= shared <= count <= value.length. The instance fields are laid out in this
 * order (value at 12, count at 16, shared at 20).
 *
 * No method takes the object's lock: all Java threads run on the one VM thread, and a switch
 * can happen only at calls that block.
 */
public final class StringBuffer {
    private char[] value;
    private int count;
    /** Leading units of value that Strings made by toString cover; 0 when value is private. */
    private int shared;

    /** The bytes of an array's header: a char[]'s unit i is at byte 16 + 2 x i. */
    private static final int ARRAY_BYTES = 16;
    /** The longest text toString copies rather than shares: a new buffer's capacity. */
    private static final int COPY_LIMIT = 16;

    public StringBuffer() {
        value = new char[16];
    }

    public StringBuffer(int length) {
        value = new char[length];
    }

    public StringBuffer(String s) {
        if (s == null) {
            throw new NullPointerException();
        }
        value = new char[s.length() + 16];
        append(s);
    }

    // ---------------------------------------------------------------------------------------
    // The three operations every mutator goes through

    /**
     * Grows to max(2 x (capacity + 1), min) units: in place when the heap has the room right
     * after the array (Strings sharing its first units keep them), else in a new array; the old
     * one stays as it is.
     */
    private void expand(int min) {
        int capacity = 2 * (value.length + 1);
        if (capacity <= min) {
            capacity = min;
        }
        if (HeapAllocator.growArray(value, capacity)) {
            return;
        }
        char[] grown = new char[capacity];
        System.arraycopy(value, 0, grown, 0, count);
        value = grown;
        shared = 0;
    }

    /**
     * Moves to a private copy of the same capacity. The old array keeps only the shared units
     * that Strings still use; the rest goes back to the heap when that is more than one 32-byte
     * granule (a parser that empties its buffer after every toString would otherwise pay the
     * run-time's shrink for each field, for a granule at most, as much as rounding wastes).
     */
    private void copyOnWrite() {
        char[] old = value;
        char[] copy = new char[old.length];
        if (count > 0) {
            System.arraycopy(old, 0, copy, 0, count);
        }
        value = copy;
        if (((ARRAY_BYTES + 31 + 2 * old.length) >> 5) - ((ARRAY_BYTES + 31 + 2 * shared) >> 5) > 1) {
            HeapAllocator.shrinkArray(old, shared);
        }
        shared = 0;
    }

    /** Makes room for newCount units where units from index on will change. */
    private void prepareChange(int index, int newCount) {
        if (newCount > value.length) {
            expand(newCount);
        } else if (shared > index) {
            copyOnWrite();
        }
        count = newCount;
    }

    // ---------------------------------------------------------------------------------------
    // Size

    public int length() {
        return count;
    }

    public int capacity() {
        return value.length;
    }

    public void ensureCapacity(int minimumCapacity) {
        if (minimumCapacity > value.length) {
            expand(minimumCapacity);
        }
    }

    public void setLength(int newLength) {
        if (newLength < 0) {
            throw new StringIndexOutOfBoundsException();
        }
        if (newLength > count) {
            if (newLength > value.length) {
                expand(newLength);
            }
            for (int i = count; i < newLength; i++) {
                value[i] = 0;
            }
            count = newLength;
        } else {
            count = newLength;
            if (newLength < shared) {
                copyOnWrite();
            }
        }
    }

    // ---------------------------------------------------------------------------------------
    // Reading

    public char charAt(int index) {
        if (index < 0 || index >= count) {
            throw new StringIndexOutOfBoundsException();
        }
        return value[index];
    }

    public void getChars(int srcBegin, int srcEnd, char[] dst, int dstBegin) {
        if (srcBegin < 0 || dstBegin < 0 || srcBegin > srcEnd || srcEnd > count) {
            throw new StringIndexOutOfBoundsException();
        }
        if (dst == null) {
            throw new NullPointerException();
        }
        if (dstBegin > dst.length - (srcEnd - srcBegin)) {
            throw new StringIndexOutOfBoundsException();
        }
        System.arraycopy(value, srcBegin, dst, dstBegin, srcEnd - srcBegin);
    }

    /**
     * A text of at most COPY_LIMIT units is copied into a String and array carved in one step: the
     * buffer stays private, so that a parser's setLength(0) and next appends need no array of
     * their own (sharing would cost the String and then that array, two allocations a field).
     * A longer text is shared.
     */
    public String toString() {
        int n = count;
        if (n <= COPY_LIMIT) {
            String copy = HeapAllocator.newStringCopy(value, n);
            if (copy != null) {
                return copy;
            }
        }
        if (shared < n) {
            shared = n;
        }
        String s = new String();
        s.value = value;
        s.offset = ARRAY_BYTES;
        s.count = count;
        return s;
    }

    // ---------------------------------------------------------------------------------------
    // Appending

    public StringBuffer append(Object obj) {
        return append(String.valueOf(obj));
    }

    public StringBuffer append(String s) {
        if (s == null) {
            s = "null";
        }
        int n = s.length();
        int newCount = count + n;
        if (newCount > value.length) {
            expand(newCount);
        }
        s.copyUnits(0, value, count, n);
        count = newCount;
        return this;
    }

    public StringBuffer append(char[] str) {
        if (str == null) {
            throw new NullPointerException();
        }
        return append(str, 0, str.length);
    }

    public StringBuffer append(char[] str, int offset, int len) {
        int newCount = count + len;
        if (newCount > value.length) {
            expand(newCount);
        }
        System.arraycopy(str, offset, value, count, len);
        count = newCount;
        return this;
    }

    public StringBuffer append(boolean b) {
        return append(b ? "true" : "false");
    }

    public StringBuffer append(char c) {
        int n = count;
        char[] units = value;
        if (n >= units.length) {
            expand(n + 1);
            units = value;
        }
        units[n] = c;
        count = n + 1;
        return this;
    }

    /** The digits go straight into the buffer: no String and no array of their own. */
    public StringBuffer append(int i) {
        int newCount = count + Integer.decimalLength(i);
        if (newCount > value.length) {
            expand(newCount);
        }
        putDecimal(i, value, newCount);
        count = newCount;
        return this;
    }

    /**
     * i's decimal text into buf so that it ends before end (decimalLength(i) units), in the
     * run-time's assembly: one multiply and no array check for each digit. Integer.toString's too.
     */
    static native void putDecimal(int i, char[] buf, int end);

    public StringBuffer append(long l) {
        return append(Long.toString(l, 10));
    }

    public StringBuffer append(float f) {
        return append(Float.toString(f));
    }

    public StringBuffer append(double d) {
        return append(Double.toString(d));
    }

    // ---------------------------------------------------------------------------------------
    // Changing existing units

    public void setCharAt(int index, char ch) {
        if (index < 0 || index >= count) {
            throw new StringIndexOutOfBoundsException();
        }
        if (index < shared) {
            copyOnWrite();
        }
        value[index] = ch;
    }

    public StringBuffer delete(int start, int end) {
        if (end > count) {
            end = count;
        }
        if (start < 0 || start > end) {
            throw new StringIndexOutOfBoundsException();
        }
        int len = end - start;
        if (len > 0) {
            int oldCount = count;
            prepareChange(start, oldCount - len);
            System.arraycopy(value, end, value, start, oldCount - end);
        }
        return this;
    }

    public StringBuffer deleteCharAt(int index) {
        if (index < 0 || index >= count) {
            throw new StringIndexOutOfBoundsException();
        }
        int oldCount = count;
        prepareChange(index, oldCount - 1);
        System.arraycopy(value, index + 1, value, index, oldCount - index - 1);
        return this;
    }

    private void checkOffset(int offset) {
        if (offset < 0 || offset > count) {
            throw new StringIndexOutOfBoundsException();
        }
    }

    /** Opens a gap of len units at offset; the caller fills it. */
    private void openGap(int offset, int len) {
        int oldCount = count;
        prepareChange(offset, oldCount + len);
        System.arraycopy(value, offset, value, offset + len, oldCount - offset);
    }

    public StringBuffer insert(int offset, String str) {
        checkOffset(offset);
        if (str == null) {
            str = "null";
        }
        int len = str.length();
        openGap(offset, len);
        str.getChars(0, len, value, offset);
        return this;
    }

    public StringBuffer insert(int offset, char[] str) {
        checkOffset(offset);
        if (str == null) {
            throw new NullPointerException();
        }
        openGap(offset, str.length);
        System.arraycopy(str, 0, value, offset, str.length);
        return this;
    }

    public StringBuffer insert(int offset, char c) {
        checkOffset(offset);
        openGap(offset, 1);
        value[offset] = c;
        return this;
    }

    public StringBuffer insert(int offset, Object obj) {
        return insert(offset, String.valueOf(obj));
    }

    public StringBuffer insert(int offset, boolean b) {
        return insert(offset, b ? "true" : "false");
    }

    public StringBuffer insert(int offset, int i) {
        return insert(offset, Integer.toString(i, 10));
    }

    public StringBuffer insert(int offset, long l) {
        return insert(offset, Long.toString(l, 10));
    }

    public StringBuffer insert(int offset, float f) {
        return insert(offset, Float.toString(f));
    }

    public StringBuffer insert(int offset, double d) {
        return insert(offset, Double.toString(d));
    }

    public StringBuffer reverse() {
        prepareChange(0, count);
        for (int i = 0, j = count - 1; i < j; i++, j--) {
            char c = value[i];
            value[i] = value[j];
            value[j] = c;
        }
        return this;
    }
}

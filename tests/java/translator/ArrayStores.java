// Stores into reference arrays (aastore): the quick roads (null, an Object[] array, a value of the
// component's own class) and the full check (subclasses, interfaces, arrays of arrays, covariant
// arrays, wrong classes), the order of the faults, and what a failed store leaves behind.
public class ArrayStores {
    interface Shape {
        int area();
    }

    static class Rect implements Shape {
        final int w, h;

        Rect(int w, int h) {
            this.w = w;
            this.h = h;
        }

        public int area() {
            return w * h;
        }
    }

    static final class Square extends Rect {
        Square(int s) {
            super(s, s);
        }
    }

    // One store through an Object[] view, then the element read back: "stored" when it is the
    // value, else the fault. The slot before keeps its old value when the store fails.
    static String store(Object[] a, int index, Object value) {
        Object before = a == null || index < 0 || index >= a.length ? null : a[index];
        try {
            a[index] = value;
            return a[index] == value ? "stored" : "lost";
        } catch (ArrayStoreException e) {
            return a[index] == before ? "store" : "store, overwritten";
        } catch (ArrayIndexOutOfBoundsException e) {
            return "bounds";
        } catch (NullPointerException e) {
            return "null";
        }
    }

    static void cases() {
        Object[][] table = {
            // array, index, value
            {new String[2], new Integer(0), null},
            {new String[2], new Integer(1), "s"},
            {new Object[2], new Integer(1), "s"},
            {new Object[2], new Integer(0), new int[1]},
            {new Object[2], new Integer(0), new Object()},
            {new Rect[2], new Integer(0), new Square(2)},
            {new Rect[2], new Integer(1), new Rect(1, 2)},
            {new Square[2], new Integer(0), new Rect(1, 2)},
            {new Shape[2], new Integer(0), new Rect(1, 2)},
            {new Shape[2], new Integer(1), new Square(3)},
            {new Shape[2], new Integer(1), "not a shape"},
            {new String[2], new Integer(0), new Integer(3)},
            {new Object[2][], new Integer(0), new int[1]},
            {new Object[2][], new Integer(0), new String[1]},
            {new Object[2][], new Integer(1), new Object[1][]},
            {new String[2][], new Integer(1), new Object[1]},
            {new int[2][], new Integer(1), new int[3]},
            {new int[2][], new Integer(1), new long[3]},
            {new Object[2], new Integer(2), "s"},
            {new Object[2], new Integer(-1), null},
            {new String[2], new Integer(5), new Integer(3)},  // both faults: the index is first
            {new String[0], new Integer(0), null},
            {null, new Integer(0), "s"},
            {null, new Integer(0), null},
        };
        for (int k = 0; k < table.length; k++) {
            Object[] row = table[k];
            System.out.println("case " + k + ": " + store((Object[]) row[0], ((Integer) row[1]).intValue(), row[2]));
        }
    }

    // Stores whose value the compiler knows is not null, and an array known to be an Object[].
    static void knownValues() {
        Object[] objects = new Object[3];
        objects[0] = new Object();
        objects[1] = new StringBuffer("b");
        objects[2] = "c";
        System.out.println("objects " + objects[1] + objects[2] + (objects[0] != null));
        Object[] strings = new String[2];
        try {
            strings[1] = new StringBuffer("x");
            System.out.println("buffer stored in a String[]");
        } catch (ArrayStoreException e) {
            System.out.println("buffer refused by a String[], slot " + strings[1]);
        }
        strings[0] = "y";
        strings[1] = null;
        System.out.println("strings " + strings[0] + " " + strings[1]);
    }

    // An assignment's value stays on the stack below the store; locals live across a failed one.
    static void valuesAround(Object[] a, Object v, int runs) {
        int kept = 0;
        Object last = null;
        for (int i = 0; i < runs; i++) {
            try {
                last = (a[i % a.length] = (i & 1) == 0 ? v : (Object) new Integer(i));
                kept += i;
            } catch (ArrayStoreException e) {
                kept -= 1;
            }
        }
        System.out.println("around " + kept + " " + last);
    }

    // Many stores of fresh objects of mixed classes, with collections between them: every element
    // is the object stored.
    static void filled() {
        Object[] all = new Object[600];
        Shape[] shapes = new Shape[600];
        for (int i = 0; i < all.length; i++) {
            all[i] = (i % 3 == 0) ? (Object) new Integer(i) : (i % 3 == 1) ? (Object) ("s" + i) : new int[i % 7];
            shapes[i] = (i & 1) == 0 ? new Square(i % 5) : new Rect(i % 4, 2);
        }
        long sum = 0;
        for (int i = 0; i < all.length; i++) {
            Object o = all[i];
            if (o instanceof Integer) {
                sum += ((Integer) o).intValue();
            } else if (o instanceof String) {
                sum += ((String) o).length() * 1000;
            } else {
                sum += ((int[]) o).length * 100000;
            }
            sum += shapes[i].area() * 7;
        }
        System.out.println("filled " + sum);
        Shape[] initialised = {new Rect(2, 3), new Square(4), null};
        System.out.println("initialised " + initialised[0].area() + " " + initialised[1].area() + " " + initialised[2]);
    }

    public static void main(String[] args) {
        cases();
        knownValues();
        valuesAround(new Object[3], "v", 10);
        valuesAround(new String[3], "v", 10);
        filled();
    }
}

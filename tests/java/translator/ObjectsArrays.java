// Fields and arrays of every type with their null and bounds faults caught; object creation;
// virtual, super, static and interface calls, also on the elements of array initialisers.
public class ObjectsArrays {
    interface Shape {
        int area();

        String name();
    }

    static class Rect implements Shape {
        int w, h;

        Rect(int w, int h) {
            this.w = w;
            this.h = h;
        }

        public int area() {
            return w * h;
        }

        public String name() {
            return "rect";
        }

        int scaled(int k) {
            return area() * k;
        }
    }

    static final class Square extends Rect {
        Square(int s) {
            super(s, s);
        }

        public int area() {
            return super.area() + 1;
        }

        public String name() {
            return "square";
        }
    }

    static class Holder {
        boolean z;
        byte b;
        char c;
        short s;
        int i;
        long j;
        float f;
        double d;
        Object o;
        Holder next;
        static int si;
        static long sj;
        static double sd;
        static Holder sh;
    }

    static void fields(int x) {
        Holder h = new Holder();
        h.z = (x & 1) != 0;
        h.b = (byte) x;
        h.c = (char) x;
        h.s = (short) x;
        h.i = x;
        h.j = (long) x << 20;
        h.f = x / 3f;
        h.d = x / 7.0;
        h.o = h;
        h.next = new Holder();
        h.next.i = h.i + 1;
        Holder.si += x;
        Holder.sj ^= h.j;
        Holder.sd += h.d;
        Holder.sh = h.next;
        Out.p("fields " + Out.hex(x), (h.z ? 1 : 0) + h.b + h.c + h.s + h.i + h.next.i + Holder.sh.i);
        Out.p(" long", h.j + Holder.sj);
        Out.f(" float", h.f);
        Out.d(" double", h.d + Holder.sd);
        Out.p(" same", h.o == h ? 1 : 0);
    }

    static String fault(int kind, int index) {
        try {
            switch (kind) {
                case 0: return "" + (new boolean[3])[index];
                case 1: return "" + (new byte[3])[index];
                case 2: return "" + (int) (new char[3])[index];
                case 3: return "" + (new short[3])[index];
                case 4: return "" + (new int[3])[index];
                case 5: return "" + (new long[3])[index];
                case 6: return "" + Float.floatToIntBits((new float[3])[index]);
                case 7: return "" + Double.doubleToLongBits((new double[3])[index]);
                case 8: return "" + ((new Object[3])[index] == null);
                case 9: {
                    Holder h = index == 1 ? null : new Holder();
                    return "" + h.i;
                }
                case 10: {
                    int[] a = index == 1 ? null : new int[2];
                    return "" + a.length;
                }
                case 11: {
                    long[] a = new long[index];
                    a[index - 1] = 9;
                    return "" + a[0];
                }
                default: {
                    // One fault a case (ArrayStores has both at once).
                    Object[] a = new String[2];
                    a[index] = index == 1 ? (Object) new Integer(3) : "s";
                    return "stored";
                }
            }
        } catch (ArrayIndexOutOfBoundsException e) {
            return "bounds";
        } catch (NullPointerException e) {
            return "null";
        } catch (NegativeArraySizeException e) {
            return "negative";
        } catch (ArrayStoreException e) {
            return "store";
        }
    }

    static void arrays() {
        char[] text = {'m', 'i', 'v', 'o'};
        short[] shorts = {-1, 2, -3};
        byte[] bytes = {-128, 127, 0};
        boolean[] flags = {true, false, true};
        float[] floats = {1.5f, -0f};
        Object[] objects = {"a", null, text};
        int sum = 0;
        for (int i = 0; i < text.length; i++) sum = sum * 31 + text[i];
        for (int i = 0; i < shorts.length; i++) sum = sum * 31 + shorts[i];
        for (int i = 0; i < bytes.length; i++) sum = sum * 31 + bytes[i];
        for (int i = 0; i < flags.length; i++) sum = sum * 31 + (flags[i] ? 1 : 0);
        for (int i = 0; i < floats.length; i++) sum = sum * 31 + Float.floatToIntBits(floats[i]);
        for (int i = 0; i < objects.length; i++) sum = sum * 31 + (objects[i] == null ? 7 : 3);
        Out.p("small arrays", sum);
        int[] copy = new int[10];
        int[] row = {20, 21, 22, 23};
        System.arraycopy(row, 0, copy, 3, 4);
        Out.p("copy", copy[3] + copy[6] * 100 + copy[9]);
    }

    static void clear(Shape[] a, int k) {
        a[k] = null;
    }

    static Shape[] kept;

    // Calls on the elements of array initialisers: where every element is a new object and the
    // array is only read, the calls need no null check; a null element, an element stored or
    // the array handed on or stored elsewhere must still fail as null.
    static String initialised(int kind, int k) {
        try {
            switch (kind) {
                case 0: {
                    Shape[] a = {new Rect(2, 3), new Square(4)};
                    return "" + (a[k].area() + a[1 - k].name().length() + a.length);
                }
                case 1: {
                    Shape[] a = {new Rect(2, 3), null};
                    return "" + a[k].area();
                }
                case 2: {
                    Shape[] a = {new Rect(2, 3), new Square(4)};
                    clear(a, 1);
                    return "" + a[k].area();
                }
                case 3: {
                    Rect[] a = {new Rect(2, 3), new Square(4)};
                    a[1] = null;
                    return "" + a[k].scaled(2);
                }
                case 4: {
                    Shape[] a = {new Rect(2, 3), new Square(4)};
                    kept = a;
                    kept[1] = null;
                    return "" + a[k].name();
                }
                case 5: {
                    Shape[] a = {new Rect(2, 3), new Square(4), new Rect(1, 1)};
                    a = new Shape[3];
                    return "" + a[k].area();
                }
                default: {
                    Shape[] a = new Shape[2];
                    a[0] = new Rect(2, 3);
                    a[1] = new Square(4);
                    int sum = 0;
                    for (int i = 0; i < 2; i++) sum += a[(i + k) & 1].area();
                    return "" + sum;
                }
            }
        } catch (NullPointerException e) {
            return "null";
        }
    }

    static int calls(Shape s, Rect r) {
        return s.area() * 7 + r.scaled(3) + s.name().length();
    }

    public static void main(String[] args) {
        int[] v = Out.INTS;
        for (int i = 0; i < v.length; i++) fields(v[i]);
        for (int kind = 0; kind <= 12; kind++) {
            System.out.println("fault " + kind + " " + fault(kind, 1) + " " + fault(kind, 3) + " " + fault(kind, -1));
        }
        arrays();
        Shape[] shapes = {new Rect(2, 3), new Square(4), new Rect(5, 1)};
        for (int i = 0; i < shapes.length; i++) {
            Out.p(shapes[i].name(), calls(shapes[i], (Rect) shapes[i]));
            System.out.println(" is square " + (shapes[i] instanceof Square));
        }
        for (int kind = 0; kind <= 6; kind++) {
            System.out.println("initialised " + kind + " " + initialised(kind, 0) + " " + initialised(kind, 1));
        }
        try {
            Object o = shapes[0];
            Square s = (Square) o;
            System.out.println("cast passed " + s.area());
        } catch (ClassCastException e) {
            System.out.println("cast failed");
        }
    }
}

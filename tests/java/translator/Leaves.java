// Leaves: straight-line methods without calls run without a frame; those that turn out to need a
// check, a call or more registers get their frame after all. Both kinds through static, private,
// virtual and interface calls, exceptions thrown by the fallbacks, and leaves that keep a
// caller's registers intact while the caller holds values across the call.
public class Leaves {
    interface Shape {
        int area();
    }

    static class Box implements Shape {
        int w;
        int h;
        long id;
        byte b;
        char c;
        short s;
        boolean flag;
        Box next;
        int[] cells = new int[3];

        Box(int w, int h) {
            this.w = w;
            this.h = h;
            this.id = (long) w << 40 | h;
        }

        public int area() {
            return w * h;
        }

        int perimeter() {
            return (w + h) << 1;
        }

        long id() {
            return id;
        }

        void setW(int w) {
            this.w = w;
        }

        void store(int v) {
            b = (byte) v;
            c = (char) v;
            s = (short) v;
            flag = v < 0;
        }

        int narrow() {
            return b + c + s + (flag ? 1 : 0);
        }

        int nextW() {
            return next.w;  // a null check: a frame after all
        }

        int cellCount() {
            return cells.length;  // the array is a field: a null check
        }
    }

    static final class Square extends Box {
        Square(int s) {
            super(s, s);
        }

        public int area() {
            return w * w + 0;
        }
    }

    static int add3(int a, int b, int c) {
        return a + b - c;
    }

    static long widen(int a) {
        return a;
    }

    static int swap(int a, int b) {
        return b - a;
    }

    static int mixed(int a, int b, int c) {
        return (a + 1) * (b + 2) ^ (c + 3) * (a + 4) - (b + 5) * (c + 6);  // more than its registers
    }

    static int divide(int a, int b) {
        return a / b;  // a division by a variable calls the routine: a frame after all
    }

    static int byConstant(int a) {
        return a / 7 + a % 10;
    }

    static int length(int[] a) {
        return a.length;
    }

    static int constant() {
        return 0x12345;
    }

    static String text() {
        return "leaf";
    }

    static int local(int a) {
        int t = a * 3;
        t += 9;
        return t ^ a;
    }

    // Values held across calls in the caller's registers and frame must come back unchanged.
    static int caller(Box box, Shape shape, int x) {
        int keep1 = x * 5;
        int keep2 = x ^ 0x33;
        int sum = add3(x, keep1, keep2) + box.perimeter() + shape.area() + swap(keep1, keep2);
        return sum + keep1 + keep2 + box.area() + local(keep2);
    }

    public static void main(String[] args) {
        Box box = new Box(3, 4);
        Shape square = new Square(5);
        int[] cells = new int[7];
        for (int i = 0; i < Out.INTS.length; i++) {
            int x = Out.INTS[i];
            Out.p("add3", add3(x, 7, -x));
            Out.p("widen", widen(x));
            Out.p("swap", swap(x, 9));
            Out.p("mixed", mixed(x, x >> 3, 11));
            Out.p("byConstant", byConstant(x));
            Out.p("local", local(x));
            Out.p("caller", caller(box, square, x));
            box.setW(x);
            box.store(x);
            Out.p("narrow", box.narrow());
            Out.p("area", box.area() + square.area());
            Out.p("id", box.id());
            if (x != 0) {
                Out.p("divide", divide(1000, x));
            }
        }
        Out.p("constant", constant());
        System.out.println(text());
        Out.p("length", length(cells));
        Out.p("cells", box.cellCount());
        try {
            divide(1, 0);
        } catch (ArithmeticException e) {
            System.out.println("divide by zero: " + e.getClass().getName());
        }
        try {
            length(null);
        } catch (NullPointerException e) {
            System.out.println("length of null: " + e.getClass().getName());
        }
        try {
            box.nextW();
        } catch (NullPointerException e) {
            System.out.println("next of null: " + e.getClass().getName());
        }
        box.next = new Box(8, 1);
        Out.p("nextW", box.nextW());
        box.cells = null;
        try {
            box.cellCount();
        } catch (NullPointerException e) {
            System.out.println("cells of null: " + e.getClass().getName());
        }
    }
}

import directcalls.p.PBase;
import directcalls.p.PSub;
import directcalls.q.QSub;

// Calls of methods that nothing overrides run as direct calls; these are the edges where that
// must not change what a program does: a method overridden by a class declared elsewhere (later
// in the suite), concrete methods of abstract classes, interface calls, package-private methods
// "overridden" from another package, null receivers caught by the caller's handler, static
// callees whose class is initialised first, synchronized and recursive callees.
public class DirectCalls {
    static class Base {
        int v;

        Base(int v) {
            this.v = v;
        }

        int value() {  // overridden by Zed, in a file of its own
            return v;
        }

        int twice() {  // overridden by nobody; calls value() through its slot
            return value() * 2;
        }

        final int next() {
            return v + 1;
        }

        private int previous() {
            return v - 1;
        }

        int around() {
            return previous() + next();
        }
    }

    static class Mid extends Base {  // inherits value(), overridden only below it
        Mid(int v) {
            super(v);
        }
    }

    abstract static class Shape {
        int w;

        Shape(int w) {
            this.w = w;
        }

        abstract int area();

        int width() {  // concrete in an abstract class, overridden two levels down
            return w;
        }

        int doubled() {  // concrete in an abstract class, overridden by nobody
            return width() * 2;
        }
    }

    static class Square extends Shape {
        Square(int w) {
            super(w);
        }

        int area() {
            return w * w;
        }
    }

    static class Tall extends Square {
        Tall(int w) {
            super(w);
        }

        int width() {
            return w + 100;
        }
    }

    interface Named {
        int id();
    }

    static class One implements Named {
        public int id() {
            return 7;
        }

        int own() {
            return 9;
        }
    }

    static class Two extends One {
        public int id() {
            return 8;
        }
    }

    // The run-time image initialises its classes at start-up, a suite at first use: either way
    // before bump() runs.
    static class Lazy {
        static int hits;

        static {
            hits = 10;
        }

        static int bump() {
            return ++hits;
        }
    }

    static class Counter {
        int n;

        synchronized int inc() {
            return ++n;
        }

        synchronized int incTwice() {  // enters its own lock again
            inc();
            return inc();
        }
    }

    static class Recursion {
        int fib(int n) {
            return n < 2 ? n : fib(n - 1) + fib(n - 2);
        }

        boolean even(int n) {
            return n == 0 ? true : odd(n - 1);
        }

        boolean odd(int n) {
            return n == 0 ? false : even(n - 1);
        }
    }

    static class Leaf {
        int x;
        Leaf link;

        int get() {
            return x;
        }

        void set(int v) {
            x = v;
        }

        int sum(int a, int b) {
            return x + a + b;
        }

        final int fin() {
            return x;
        }

        int linked() {
            return link.x;
        }
    }

    // Small leaves: their bodies stand in for their calls.
    static class Cell {
        int x;
        byte b;
        char c;
        short s;
        Cell next;

        int x() {
            return x;
        }

        Cell next() {
            return next;
        }

        void hit() {
            x++;
        }

        void put(byte b, char c, short s) {
            this.b = b;
            this.c = c;
            this.s = s;
        }

        int narrow() {
            return b + c + s;
        }

        int square(int k) {
            return k * k - x;
        }

        int nextX() {
            return next.x;  // the callee's own null check
        }

        int otherX(Cell o) {
            return o.x - x;  // an argument's null check
        }

        static int mix(int a, int b) {
            return (a << 3) ^ (b >>> 1) | -a;
        }
    }

    static class SubCell extends Cell {
        int x() {
            return super.x() + 1000;
        }
    }

    static void inlined() {
        Cell a = new Cell();
        Cell b = new Cell();
        a.next = b;
        for (int i = 0; i < 5; i++) {
            a.hit();
            a.next().hit();
            b.hit();
        }
        p("hits", a.x() * 100 + b.x());
        a.put((byte) -5, (char) 65535, (short) -300);
        p("narrow", a.narrow());
        p("square", a.square(7) + b.square(-3));
        p("mix", Cell.mix(a.x(), -b.x()) + Cell.mix(Integer.MIN_VALUE, Integer.MAX_VALUE));
        int deep = 1 + (2 * (3 + (4 ^ (5 + a.x() * (6 - b.square(a.x()))))));
        p("deep", deep);
        p("sub", new SubCell().x() + a.otherX(b));
        Cell[] cells = {a, b, null, new SubCell()};
        int sum = 0, npe = 0;
        for (int i = 0; i < cells.length; i++) {
            try {
                sum += cells[i].x() + cells[i].square(i);
                sum += cells[i].nextX();
            } catch (NullPointerException e) {
                npe++;
            }
            try {
                sum += a.otherX(cells[i]);
            } catch (NullPointerException e) {
                npe += 10;
            }
        }
        p("cells", sum);
        p("npe", npe);
    }

    static void p(String label, int v) {
        System.out.println(label + " " + v);
    }

    static int viaLeaf(Leaf leaf) {
        return leaf.get() + 1;
    }

    static void overriding() {
        Base[] all = {new Base(1), new Mid(2), new Zed(3), new ZedSub(4)};
        for (int i = 0; i < all.length; i++) {
            Base b = all[i];
            p("value", b.value());
            p("twice", b.twice());
            p("next", b.next());
            p("around", b.around());
        }
        Mid m = new Mid(5);
        p("mid value", m.value());
        Zed z = new Zed(6);
        p("zed value", z.value());
        p("zed twice", z.twice());
        Shape[] shapes = {new Square(3), new Tall(4)};
        for (int i = 0; i < shapes.length; i++) {
            p("area", shapes[i].area());
            p("width", shapes[i].width());
            p("doubled", shapes[i].doubled());
        }
        Square s = new Tall(5);
        p("square width", s.width());
    }

    static void interfaces() {
        Named[] names = {new One(), new Two()};
        for (int i = 0; i < names.length; i++) {
            p("id", names[i].id());
        }
        One one = new Two();
        p("one id", one.id());
        p("one own", one.own());
        PBase[] hooks = {new PBase(), new PSub(), new QSub()};
        for (int i = 0; i < hooks.length; i++) {
            p("hook", hooks[i].callHook());
        }
        QSub q = new QSub();
        p("q own hook", q.ownHook());
    }

    static void nulls() {
        Leaf none = null;
        Leaf leaf = new Leaf();
        leaf.set(4);
        int caught = 0;
        try {
            p("get", none.get());
        } catch (NullPointerException e) {
            caught++;
        }
        try {
            none.set(1);
        } catch (NullPointerException e) {
            caught++;
        }
        try {
            p("sum", none.sum(1, 2));
        } catch (NullPointerException e) {
            caught++;
        }
        try {
            p("fin", none.fin());
        } catch (NullPointerException e) {
            caught++;
        }
        try {
            p("via", viaLeaf(none));  // thrown one frame down, caught here
        } catch (NullPointerException e) {
            caught++;
        }
        try {
            p("linked", leaf.linked());  // the callee's own null check
        } catch (NullPointerException e) {
            caught++;
        }
        Counter c = null;
        try {
            c.inc();
        } catch (NullPointerException e) {
            caught++;
        }
        p("caught", caught);
        p("leaf", leaf.get() + leaf.sum(10, 20) + leaf.fin() + viaLeaf(leaf));
        int x = 0;
        for (int i = 0; i < 3; i++) {
            try {
                x += (i == 1 ? none : leaf).get();
            } catch (NullPointerException e) {
                x += 100;
            }
        }
        p("loop", x);
    }

    public static void main(String[] args) {
        overriding();
        interfaces();
        p("bump", Lazy.bump());
        p("bump", Lazy.bump());
        Counter c = new Counter();
        p("inc", c.inc());
        p("inc twice", c.incTwice());
        Recursion r = new Recursion();
        p("fib", r.fib(15));
        p("even", r.even(11) ? 1 : 0);
        p("odd", r.odd(11) ? 1 : 0);
        nulls();
        inlined();
    }
}

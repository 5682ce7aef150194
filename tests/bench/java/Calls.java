/** Virtual and interface method calls over mixed receivers. */
final class Calls implements Kernel {
    public static void main(String[] args) {
        BenchLoop.main(new Calls(), args, 3000000);
    }

    abstract static class Shape {
        abstract int area();
    }

    static final class Rect extends Shape {
        private final int w;
        private final int h;

        Rect(int w, int h) {
            this.w = w;
            this.h = h;
        }

        int area() {
            return w * h;
        }
    }

    static final class Square extends Shape {
        private final int s;

        Square(int s) {
            this.s = s;
        }

        int area() {
            return s * s;
        }
    }

    static final class Triangle extends Shape {
        private final int b;
        private final int h;

        Triangle(int b, int h) {
            this.b = b;
            this.h = h;
        }

        int area() {
            return (b * h) >> 1;
        }
    }

    interface Op {
        int apply(int v);
    }

    static final class AddOp implements Op {
        private final int k;

        AddOp(int k) {
            this.k = k;
        }

        public int apply(int v) {
            return v + k;
        }
    }

    static final class XorOp implements Op {
        private final int k;

        XorOp(int k) {
            this.k = k;
        }

        public int apply(int v) {
            return v ^ k;
        }
    }

    static final class MulOp implements Op {
        private final int k;

        MulOp(int k) {
            this.k = k;
        }

        public int apply(int v) {
            return v * k;
        }
    }

    public int run(int size) {
        Shape[] shapes = {new Rect(3, 4), new Square(5), new Triangle(6, 7), new Rect(2, 9),
                          new Triangle(3, 3), new Square(2), new Rect(7, 1), new Square(4)};
        Op[] ops = {new AddOp(3), new XorOp(0x55), new MulOp(7), new AddOp(-11),
                    new MulOp(3), new XorOp(0x1234), new AddOp(1), new MulOp(5)};
        int acc = 0;
        for (int i = 0; i < size; i++) {
            for (int j = 0; j < 8; j++) {
                acc = ops[j].apply(acc) + shapes[j].area();
            }
        }
        return acc;
    }
}

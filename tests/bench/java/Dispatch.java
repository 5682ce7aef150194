/** Interface calls through the elements of a small array in a loop, as a MIDlet's listeners or
 *  layers are called: the index masked into the array's range, the receivers all of one class. */
final class Dispatch implements Kernel {
    public static void main(String[] args) {
        BenchLoop.main(new Dispatch(), args, 5000000);
    }

    interface Op {
        int apply(int v);
    }

    static final class Step implements Op {
        private final int mul;
        private final int add;

        Step(int mul, int add) {
            this.mul = mul;
            this.add = add;
        }

        public int apply(int v) {
            return v * mul + add;
        }
    }

    public int run(int size) {
        Op[] ops = new Op[4];
        ops[0] = new Step(3, 1);
        ops[1] = new Step(5, -7);
        ops[2] = new Step(-9, 11);
        ops[3] = new Step(7, 0x1234);
        int x = 1;
        for (int i = 0; i < size; i++) {
            x = ops[i & 1].apply(x) ^ ops[(i >> 3) & 3].apply(i);
        }
        return x;
    }
}

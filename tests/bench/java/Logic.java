/** Logic-style code: booleans from compares combined with &, | and ^, tests of and/eor results
 *  against 0, and remainders by small constants, as game and protocol logic make them. */
final class Logic implements Kernel {
    public static void main(String[] args) {
        BenchLoop.main(new Logic(), args, 4000000);
    }

    public int run(int size) {
        int s = 0;
        for (int i = 0; i < size; i++) {
            boolean a = (i & 7) < 3;
            boolean b = i % 3 == 0;
            boolean c = (s & 1023) > 500;
            boolean d = i % 5 != 2;
            if (a & b | c ^ d) {
                s += i % 7;
            } else {
                s ^= i;
            }
            if ((s & i & 12) != 0) {
                s++;
            }
            if (((s ^ i) & 3) == 0) {
                s -= 3;
            }
        }
        return s;
    }
}

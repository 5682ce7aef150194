/** Sieve of Eratosthenes over 8192 flags, repeated: array stores, loads and counted loops. */
final class Sieve implements Kernel {
    public static void main(String[] args) {
        BenchLoop.main(new Sieve(), args, 12000);
    }

    public int run(int size) {
        int total = 0;
        boolean[] flags = new boolean[8193];
        for (int iter = 0; iter < size; iter++) {
            int count = 0;
            for (int i = 2; i <= 8192; i++) {
                flags[i] = true;
            }
            for (int i = 2; i <= 8192; i++) {
                if (flags[i]) {
                    for (int k = i + i; k <= 8192; k += i) {
                        flags[k] = false;
                    }
                    count++;
                }
            }
            total += count;
        }
        return total;
    }
}

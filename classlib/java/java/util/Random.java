package java.util;

/**
 * The 48-bit linear congruential generator of the Java API: a seeded Random gives the same
 * sequence as on every other Java platform. Every value comes through next, so a subclass's next
 * is used. Virtual slots after Object's: setSeed (3), next (4), nextInt() (5), nextLong (6),
 * nextInt(int) (7), nextFloat (8), nextDouble (9).
 */
public class Random {
    private static final long MULTIPLIER = 0x5DEECE66DL;
    private static final long ADDEND = 0xBL;
    private static final long MASK = (1L << 48) - 1;

    private long seed;

    public Random() {
        setSeed(System.currentTimeMillis());
    }

    public Random(long seed) {
        setSeed(seed);
    }

    public synchronized void setSeed(long seed) {
        this.seed = (seed ^ MULTIPLIER) & MASK;
    }

    protected synchronized int next(int bits) {
        seed = (seed * MULTIPLIER + ADDEND) & MASK;
        return (int) (seed >>> (48 - bits));
    }

    public int nextInt() {
        return next(32);
    }

    public long nextLong() {
        return ((long) next(32) << 32) + next(32);
    }

    /** Uniform in [0, n): IllegalArgumentException for n <= 0. */
    public int nextInt(int n) {
        if (n <= 0) {
            throw new IllegalArgumentException();
        }
        if ((n & -n) == n) {
            return (int) ((n * (long) next(31)) >> 31);
        }
        int bits;
        int val;
        do {
            bits = next(31);
            val = bits % n;
        } while (bits - val + (n - 1) < 0);
        return val;
    }

    /** In [0, 1) with 24-bit resolution. */
    public float nextFloat() {
        return next(24) / ((float) (1 << 24));
    }

    /** In [0, 1) with 53-bit resolution. */
    public double nextDouble() {
        return (((long) next(26) << 27) + next(27)) / (double) (1L << 53);
    }
}

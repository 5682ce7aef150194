/** Long division and remainder by constants: the digits of longs (x % 10, x / 10) as
 *  Long.toString forms them, and a count of seconds split into days, hours and minutes. */
final class LongDivide implements Kernel {
    public static void main(String[] args) {
        BenchLoop.main(new LongDivide(), args, 200000);
    }

    public int run(int size) {
        long s = 0;
        for (int i = 0; i < size; i++) {
            long x = i * 2654435761L - 4000000000000000L;
            while (x != 0) {
                s += x % 10;
                x /= 10;
            }
            long t = i * 86461L;
            s ^= t / 86400 + t % 86400 / 3600 + t % 3600 / 60;
        }
        return (int) (s ^ (s >>> 32));
    }
}

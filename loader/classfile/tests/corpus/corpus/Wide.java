package corpus;

// long and double arithmetic, comparisons and conversions; locals that take two slots.
public class Wide {
    private long acc;
    private double ratio = 0.5;

    public long fold(long a, long b, int shift) {
        long x = a * b + (a >>> shift) - (b >> 3);
        double y = x / 3.0;
        if (y > ratio) {
            acc ^= x;
        } else if (x < 0L) {
            acc = -x;
        }
        float f = (float) y;
        return acc + (long) f + (int) (a % 7);
    }

    public static double mean(double[] values) {
        double s = 0;
        for (int i = 0; i < values.length; i++) {
            s += values[i];
        }
        return values.length == 0 ? Double.NaN : s / values.length;
    }
}

package corpus;

// Arrays of every element type, multi-dimensional arrays, array parameters.
public class Arrays {
    public static int[][] grid(int w, int h) {
        int[][] g = new int[h][w];
        g[0][0] = 1;
        return g;
    }

    public static Object[] mixed() {
        boolean[] z = new boolean[1];
        byte[] b = new byte[2];
        short[] s = new short[3];
        char[] c = new char[] {'a', 'b'};
        long[] j = new long[4];
        float[] f = new float[5];
        double[] d = new double[6];
        String[][][] deep = new String[1][2][];
        return new Object[] {z, b, s, c, j, f, d, deep};
    }

    public static long sum(long[] values, double[] weights, byte[] raw, char[] text) {
        long total = 0;
        for (int i = 0; i < values.length; i++) {
            total += values[i] * (long) weights[i];
        }
        return total + raw.length + text.length;
    }
}

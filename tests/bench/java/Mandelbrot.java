/** Floating point: the Mandelbrot set in double over a size x size grid, at most 50 steps. */
final class Mandelbrot implements Kernel {
    public static void main(String[] args) {
        BenchLoop.main(new Mandelbrot(), args, 390);
    }

    public int run(int size) {
        int total = 0;
        for (int y = 0; y < size; y++) {
            double ci = 2.0 * y / size - 1.0;
            for (int x = 0; x < size; x++) {
                double cr = 2.0 * x / size - 1.5;
                double zr = 0.0;
                double zi = 0.0;
                int n = 0;
                while (n < 50 && zr * zr + zi * zi <= 4.0) {
                    double t = zr * zr - zi * zi + cr;
                    zi = 2.0 * zr * zi + ci;
                    zr = t;
                    n++;
                }
                total += n;
            }
        }
        return total;
    }
}

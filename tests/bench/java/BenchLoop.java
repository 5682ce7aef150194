/**
 * Runs a kernel several times and prints one line per repetition:
 * "time_ms=T check=C". Arguments: repetitions (default 5) and size (default: the kernel's).
 * Only the kernel is timed, so start-up of the VM does not count.
 */
final class BenchLoop {
    private BenchLoop() {
    }

    static void main(Kernel kernel, String[] args, int defaultSize) {
        int reps = args.length > 0 ? Integer.parseInt(args[0]) : 5;
        int size = args.length > 1 ? Integer.parseInt(args[1]) : defaultSize;
        for (int r = 0; r < reps; r++) {
            long t0 = System.currentTimeMillis();
            int check = kernel.run(size);
            long t1 = System.currentTimeMillis();
            System.out.println("time_ms=" + (t1 - t0) + " check=" + check);
        }
    }
}

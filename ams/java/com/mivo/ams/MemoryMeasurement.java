package com.mivo.ams;

/**
 * The installer's memory measurement ("-memInstall"): how small a heap the compilation of the
 * suite still passes in. The heap is first filled with blocks to count what is free; then blocks
 * are held back to shrink the heap the compiler gets, by a step that halves each round (more
 * after a pass, fewer after a failure), until the step is 0. Every line goes to System.out.
 * Only the Java heap is measured: the compiler's own native memory (its tables and code buffers
 * outside the heap) is not part of the figures.
 */
final class MemoryMeasurement {
    /** One block: an object array of this many elements, counted as BLOCK_BYTES. */
    private static final int BLOCK_ELEMENTS = 4092;
    private static final int BLOCK_BYTES = 16384;

    /** One compilation of the suite: true when it passed. */
    interface Trial {
        boolean passes();
    }

    /** The blocks held back from the compiler, chained through their first element. */
    private Object[] held;
    private int heldCount;

    private MemoryMeasurement() {
    }

    static void run(Trial trial) {
        new MemoryMeasurement().measure(trial);
    }

    private void measure(Trial trial) {
        System.out.println("Preparing for memory efficiency measurements. Please wait.");
        System.gc();
        int freeBlocks = hold(Integer.MAX_VALUE);
        release(heldCount);
        Runtime runtime = Runtime.getRuntime();
        long total = runtime.totalMemory();
        long free = runtime.freeMemory();
        long used = total - free;
        System.out.println(" - Total memory: " + total + " bytes");
        System.out.println(" - Free memory: " + free + " bytes");
        System.out.println(" - Memory used by the system: " + used + " bytes");
        long smallest = -1;
        for (int step = (freeBlocks + 1) / 2; step > 0; step = step == 1 ? 0 : (step + 1) / 2) {
            long limit = total - (long) heldCount * BLOCK_BYTES;
            System.out.println("Trying to run precompilation with limited heap size of " + limit + " bytes...");
            if (trial.passes()) {
                System.out.println("Precompilation passed.");
                smallest = limit;
                int got = hold(step);
                System.out.println(got == step ? "  allocating " + got + " blocks (" + (long) got * BLOCK_BYTES + " bytes)."
                    : "  only " + got + " blocks (" + (long) got * BLOCK_BYTES + " bytes) could be allocated.");
            } else {
                System.out.println("Precompilation failed.");
                if (heldCount == 0) {
                    System.out.println("Cannot free any blocks. Aborting measurements.");
                    break;
                }
                int freed = release(step);
                System.out.println(freed == step ? "  freeing " + freed + " blocks (" + (long) freed * BLOCK_BYTES + " bytes)."
                    : "  only " + freed + " blocks (" + (long) freed * BLOCK_BYTES + " bytes) could be freed.");
            }
        }
        release(heldCount);
        if (smallest < 0) {
            System.out.println("Limited heap size estimation failed.");
        } else {
            System.out.println("Estimated limited heap size: " + smallest / 1024 + " Kbytes.");
            System.out.println("Additional memory consumption for compiling: " + (smallest - used) + " bytes");
        }
        System.out.println("Memory efficiency measurements done.");
    }

    /** Holds up to n more blocks; how many could be had before the heap ran out. */
    private int hold(int n) {
        int got = 0;
        try {
            while (got < n) {
                Object[] block = new Object[BLOCK_ELEMENTS];
                block[0] = held;
                held = block;
                heldCount++;
                got++;
            }
        } catch (OutOfMemoryError e) {
            // the heap is full: as many as there were
        }
        return got;
    }

    /** Lets up to n held blocks go; how many were held. */
    private int release(int n) {
        int freed = 0;
        while (freed < n && held != null) {
            held = (Object[]) held[0];
            heldCount--;
            freed++;
        }
        System.gc();
        return freed;
    }
}

package java.lang;

import com.mivo.vm.HeapAllocator;

/** The one Runtime: memory figures, collection and exit. */
public class Runtime {
    private static Runtime instance;

    private Runtime() {
    }

    public static Runtime getRuntime() {
        if (instance == null) {
            instance = new Runtime();
        }
        return instance;
    }

    public void exit(int status) {
        System.exit(status);
    }

    public long freeMemory() {
        return nonNegative(HeapAllocator.freeMemory());
    }

    public long totalMemory() {
        return nonNegative(HeapAllocator.totalMemory());
    }

    private static long nonNegative(int bytes) {
        return bytes < 0 ? 0 : bytes;
    }

    public void gc() {
        HeapAllocator.runCollector();
    }
}

package java.lang;

import com.mivo.io.DiscardOutputStream;
import com.mivo.vm.MidletContext;
import com.mivo.vm.PropertyProvider;
import com.mivo.vm.RawMemory;
import com.mivo.vm.ThreadScheduler;
import com.mivo.vm.VmRuntime;
import com.mivo.vm.VmStartupParams;
import java.io.PrintStream;

/**
 * Time, array copy, properties and exit.
 *
 * out and err start as one PrintStream that discards everything; the console stream's static
 * initialiser, which runs later at start-up, replaces both with the console through
 * VmRuntime.setStdout and VmRuntime.setStderr (the fields are final for application code).
 */
public final class System {
    public static final PrintStream out;
    public static final PrintStream err;

    /** Class flag bits of the class object (records/object.h ClassFlag). */
    private static final int CLASS_PRIMITIVE = 0x1000000;
    private static final int CLASS_ARRAY = 0x2000000;
    private static final int ARRAY_LENGTH_OFFSET = 12;
    private static final int ARRAY_ELEMENTS_OFFSET = 16;

    static {
        PrintStream discard = DiscardOutputStream.sharedPrintStream();
        out = discard;
        err = discard;
    }

    private System() {
    }

    /** Milliseconds since 1970 from the platform clock. */
    public static native long currentTimeMillis();

    public static void arraycopy(Object src, int srcPos, Object dst, int dstPos, int length) {
        if (src == null || dst == null) {
            throw new NullPointerException();
        }
        Class srcClass = src.getClass();
        Class dstClass = dst.getClass();
        if ((VmRuntime.classFlags(srcClass) & CLASS_ARRAY) == 0
                || (VmRuntime.classFlags(dstClass) & CLASS_ARRAY) == 0) {
            throw new ArrayStoreException();
        }
        Class srcComponent = VmRuntime.classComponent(srcClass);
        Class dstComponent = VmRuntime.classComponent(dstClass);
        boolean primitive = (VmRuntime.classFlags(srcComponent) & CLASS_PRIMITIVE) != 0;
        if (srcComponent != dstComponent
                && (primitive || (VmRuntime.classFlags(dstComponent) & CLASS_PRIMITIVE) != 0)) {
            throw new ArrayStoreException();
        }
        int srcLength = RawMemory.loadInt(src, ARRAY_LENGTH_OFFSET);
        int dstLength = RawMemory.loadInt(dst, ARRAY_LENGTH_OFFSET);
        if (srcPos < 0 || dstPos < 0 || length < 0 || srcPos > srcLength - length
                || dstPos > dstLength - length) {
            throw new ArrayIndexOutOfBoundsException();
        }
        if (length == 0) {
            return;
        }
        int size = primitive ? VmRuntime.classInstanceSize(srcComponent) : 4;
        int from = ARRAY_ELEMENTS_OFFSET + srcPos * size;
        int to = ARRAY_ELEMENTS_OFFSET + dstPos * size;
        if (src == dst && dstPos > srcPos) {
            RawMemory.copyBackward(src, from, dst, to, length * size);
        } else if (srcComponent == dstComponent || dstComponent.isAssignableFrom(srcComponent)) {
            RawMemory.copy(src, from, dst, to, length * size);
        } else {
            // Element by element: each store checks the element's class, so the first element
            // that does not fit throws ArrayStoreException with the ones before it copied.
            Object[] s = (Object[]) src;
            Object[] d = (Object[]) dst;
            for (int i = 0; i < length; i++) {
                d[dstPos + i] = s[srcPos + i];
            }
        }
    }

    /** The identity hash, never an overriding hashCode; 0 for null. */
    public static int identityHashCode(Object x) {
        return x == null ? 0 : VmRuntime.identityHashCode(x);
    }

    /**
     * Looks in the host's properties, then the run-time image's table, then, while a device-state
     * object is installed, asks the device.
     */
    public static String getProperty(String key) {
        if (key == null) {
            throw new NullPointerException();
        }
        if (key.length() == 0) {
            throw new IllegalArgumentException();
        }
        String value = getHostProperty(key);
        if (value == null) {
            value = VmStartupParams.getProperty(key);
        }
        if (value == null) {
            Object device = VmRuntime.deviceState();
            if (device instanceof PropertyProvider) {
                value = ((PropertyProvider) device).getDeviceProperty(key);
            }
        }
        return value;
    }

    /** The host's property store (registry, "-D" options, built-in defaults), or null. */
    private static native String getHostProperty(String key);

    /**
     * Ends the VM life with status. A MIDlet thread may do so only when its suite is trusted to;
     * threads without a MIDlet context (the system's own) always may.
     */
    public static void exit(int status) {
        Object context = ThreadScheduler.getThreadContext();
        if (context instanceof MidletContext
                && (((MidletContext) context).getTrustFlags() & MidletContext.TRUST_EXIT) == 0) {
            throw new SecurityException();
        }
        VmRuntime.requestExit(status);
    }

    public static void gc() {
        com.mivo.vm.HeapAllocator.runCollector();
    }
}

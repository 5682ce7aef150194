package java.lang;

import com.mivo.util.Log;
import com.mivo.vm.MethodTable;
import com.mivo.vm.VmRuntime;
import java.io.PrintStream;

/**
 * The root of exceptions and errors. Layout: the stack-trace record chain at 12 (filled by the
 * run-time core when the object is thrown; no constructor records anything), the message at 16.
 * Virtual slots: 3 getMessage, 4 printStackTrace and 5 uncaught, in declaration order.
 */
public class Throwable {
    /** The bytes kept back for printing an OutOfMemoryError (see printStackTrace). */
    private static final int PRINT_RESERVE_BYTES = 8192;
    private static byte[] printReserve = new byte[PRINT_RESERVE_BYTES];

    private Object stackTrace;
    private String detailMessage;

    public Throwable() {
    }

    public Throwable(String message) {
        detailMessage = message;
    }

    public String getMessage() {
        return detailMessage;
    }

    public String toString() {
        String name = getClass().getName();
        String message = getMessage();
        return message == null ? name : name + ": " + message;
    }

    /**
     * Prints toString and one "\tat Class.method" line per recorded frame that has a name on
     * System.err. An OutOfMemoryError may come from a heap still full of live objects, where the
     * printing itself could not allocate: the heap's reserve is let go first (the printing's
     * allocations collect it) and taken again afterwards when there is room.
     */
    public void printStackTrace() {
        PrintStream err = System.err;
        if (err == null) {
            return;
        }
        boolean outOfMemory = this instanceof OutOfMemoryError;
        if (outOfMemory) {
            printReserve = null;
        }
        print(err);
        if (outOfMemory && printReserve == null) {
            try {
                printReserve = new byte[PRINT_RESERVE_BYTES];
            } catch (OutOfMemoryError stillFull) {
                // taken again by the next print
            }
        }
    }

    /**
     * The run-time's call when this escapes a thread's run (virtual slot 5): its trace on
     * System.err, as for any program; while a MIDlet suite runs, in the library's log with the
     * failures of the MIDlet's other callbacks (com.mivo.util.Log.uncaught).
     */
    void uncaught() {
        if (Log.threadsLogged()) {
            Log.uncaught("Uncaught exception in a thread's run:", this);
        } else {
            printStackTrace();
        }
    }

    private void print(PrintStream err) {
        synchronized (err) {
            err.println(toString());
            for (int i = 0;; i++) {
                int pc = VmRuntime.stackTraceEntry(this, i);
                if (pc == 0) {
                    break;
                }
                // A frame the method table cannot name (the thread's start, a stub) tells the
                // reader nothing: it is left out.
                String name = MethodTable.qualifiedName(pc);
                if (name != null) {
                    err.print("\tat ");
                    err.print(name);
                    err.println();
                }
            }
        }
    }
}

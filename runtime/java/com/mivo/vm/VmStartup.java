package com.mivo.vm;

/**
 * The start-up object of a VM life (44-byte instances; the run-time core allocates it from the
 * class the image names and runs its constructor). The constructor prepares what must exist
 * before any thread runs and creates the first green thread; that thread's run() runs the image's
 * static initialisers and then the entry class's main.
 *
 * Field offsets are read by the run-time core: do not reorder them.
 */
public final class VmStartup implements Runnable {
    /** System.exit status when a static initialiser throws: a status that does not restart. */
    private static final int STATUS_INITIALISER_FAILED = -1;
    /** System.exit status when the image names no entry. */
    private static final int STATUS_NO_ENTRY = 3;
    /** System.exit status when the entry main ends with an exception, as in the launcher's modes. */
    private static final int STATUS_MAIN_FAILED = 4;
    private static final int ARRAY_ELEMENTS_OFFSET = 16;

    String[] args;        // 12 the argument vector (never null once run starts)
    Thread thread;        // 16 the first green thread
    Object hostEvent;     // 20 the host's run-state signal event
    int allowedState;     // 24 the highest run state the host allows
    int hostStateWord;    // 28 address of the host's requested-state word
    int currentState;     // 32 run state confirmed to the host
    int requestedState;   // 36 run state last asked for
    int exitStatus;       // 40 -1 until set

    public VmStartup() {
        exitStatus = -1;
        VmRuntime.setRomLockTable(new Object[VmStartupParams.romLockCount()]);
        // The start-up thread has no priority of its own, so the new thread gets the normal one.
        thread = new Thread(this);
        thread.start();
    }

    /** The first green thread: static initialisers in table order, then the entry main. */
    public void run() {
        runStaticInitializers();
        if (args == null) {
            args = new String[0];
        }
        for (int i = 0; i < args.length; i++) {
            if (args[i].equals("-Xexcept")) {
                VmRuntime.setExceptionTrace(true);  // the option stays in the vector
            }
        }
        int entry = VmStartupParams.entryAddress();
        if (entry == 0) {
            System.out.println("mivo: the run-time image names no entry class; nothing to run.");
            System.exit(STATUS_NO_ENTRY);
        }
        try {
            VmRuntime.callAddress(entry, args);
        } catch (Throwable t) {
            // A main that ends with an exception failed: its trace, and not the status 0 of a
            // thread that merely ended.
            t.printStackTrace();
            System.exit(STATUS_MAIN_FAILED);
        }
    }

    /**
     * The table of static-initialiser code addresses follows the elements of the image's class
     * table and ends with 0. One that throws ends the VM life after printing its trace.
     */
    private static void runStaticInitializers() {
        Object classTable = VmStartupParams.classParam();
        int length = ((Object[]) classTable).length;
        int offset = ARRAY_ELEMENTS_OFFSET + 4 * length;
        for (;; offset += 4) {
            int address = RawMemory.loadInt(classTable, offset);
            if (address == 0) {
                return;
            }
            try {
                VmRuntime.callAddress(address, null);
            } catch (Throwable t) {
                t.printStackTrace();
                System.exit(STATUS_INITIALISER_FAILED);
            }
        }
    }
}

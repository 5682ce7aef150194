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
    /** Run states shared with the host: stopped, paused (right after start), running. */
    public static final int STATE_STOP = 0;
    public static final int STATE_PAUSED = 1;
    public static final int STATE_RUNNING = 3;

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
        // The host made the new life's state "paused" before it constructed this object.
        currentState = STATE_PAUSED;
        requestedState = STATE_PAUSED;
        // Pinned: the host keeps its address and signals it with the state it wants.
        hostEvent = NativeSignal.create();
        hostStateWord = listenHost(hostEvent);
        allowedState = hostWantedState();
        thread.start();
    }

    /**
     * Asks the host for a change of run state. 1: the VM is in that state already (nothing is
     * reported); 2: the state is above what the host allows now (nothing is reported); 0: the
     * request is recorded and reported. A state below the current one is always accepted.
     * NullPointerException when there is no start-up object.
     */
    public static int requestState(int state, int value) {
        VmStartup s = current();
        if (state == s.currentState) {
            s.requestedState = state;
            return 1;
        }
        if (state > s.currentState) {
            s.allowedState = s.hostWantedState();
            if (state > s.allowedState) {
                return 2;
            }
        }
        s.requestedState = state;
        reportState(0, s.currentState, state, value);
        return 0;
    }

    /**
     * Confirms a run state to the host; nothing when the VM is in it already. Confirming 0 first
     * stops listening to the host: the life is ending. When the host answers a confirmation
     * with non-zero (it ends the life), the calling thread gives control back to the host at once.
     */
    public static void setState(int state, int value) {
        VmStartup s = current();
        if (state == s.currentState) {
            return;
        }
        if (state == STATE_STOP) {
            listenHost(null);
        }
        int previous = s.currentState;
        // The state confirmed is the one asked for, whether or not it went through requestState
        // (the host acts on a confirmed 0 only).
        s.requestedState = state;
        s.currentState = state;
        reportState(1, previous, state, value);
    }

    /** The host's run-state event; its value is the state the host asks for. */
    public static Object getHostEvent() {
        return current().hostEvent;
    }

    /**
     * The run state the host asks for now: its requested-state word, which the host writes before
     * it signals the event (3 without a host).
     */
    public static int hostState() {
        return current().hostWantedState();
    }

    private int hostWantedState() {
        return hostStateWord == 0 ? STATE_RUNNING : RawMemory.loadInt(null, hostStateWord);
    }

    /** The start-up object of this VM life, or null when its construction failed. */
    private static native VmStartup current();

    /**
     * Makes the event the host's run-state listener (null: none); the host signals a new
     * listener at once with the state it asks for. The address of the host's requested-state
     * word, 0 without a host.
     */
    private static native int listenHost(Object event);

    /**
     * Tells the host of a run-state change (done 0: asked for, 1: confirmed) with the current
     * and the new state and the value; the host's answer. A confirmation the host answers with
     * non-zero gives control back to the host before this returns.
     */
    private static native int reportState(int done, int current, int newState, int value);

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
            // thread that merely ended, even when the trace cannot be printed.
            try {
                t.printStackTrace();
            } finally {
                System.exit(STATUS_MAIN_FAILED);
            }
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

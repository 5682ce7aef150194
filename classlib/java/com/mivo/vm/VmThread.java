package com.mivo.vm;

/**
 * The run-time core's record of a green thread (220-byte instances). The scheduler, the monitors,
 * the stack code and the collector read and write these fields at fixed offsets
 * (runtime/threads/records.h), so their order and types are the record's layout: do not reorder,
 * add or retype a field without changing that header. Reference-typed fields are the ones the
 * collector follows; words the run-time keeps as raw addresses are ints.
 *
 * Creating, naming and the priorities are plain Java; everything that touches the scheduler is a
 * native of the run-time core. The natives start, sleep, yield and join may switch threads.
 */
public final class VmThread {
    /** Thread states (state field). */
    static final int NEW = 0;
    static final int STARTED = 1;
    static final int WAITING = 2;
    static final int RUNNING = 3;
    static final int DEAD = 4;
    static final int READY = 5;

    int stackTop;                 // 12 highest address of the stack area
    int reserved16;               // 16
    int savedContext;             // 20 saved-context block while switched out
    int reserved24;               // 24
    int reserved28;               // 28
    int reserved32;               // 32
    int stackLimit;               // 36 lowest usable address
    byte[] stack;                 // 40 the stack array (null for the host thread and after exit)
    Object transitionFrames;      // 44 the TransitionFrameStack (host thread)
    Thread thread;                // 48 the java.lang.Thread
    Runnable target;              // 52 the Runnable given at construction, else the Thread
    Object reserved56;            // 56
    Monitor joinMonitor;          // 60 join waits on it
    String name;                  // 64 null until named or asked for
    int basePriority;             // 68 priority without inheritance
    int priority;                 // 72 effective (scheduling) priority
    int javaPriority;             // 76 what Thread.getPriority reports
    int number;                   // 80 0 for the host thread, then 1, 2, ... by construction
    int state;                    // 84 NEW .. READY
    long wakeUp;                  // 88 microseconds
    long cpuTime;                 // 96 microseconds
    int reserved104;              // 104
    byte inReady;                 // 108
    byte inTimeout;               // 109
    byte interruptFlag;           // 110
    byte interruptible;           // 111 set while in an interruptible sleep or wait
    byte service;                 // 112 a thread of the system's own: keeps no VM life going
    byte reserved113;             // 113
    byte inheritedByte;           // 114 copied from the creator
    byte reserved115;             // 115
    int reserved116;              // 116
    int tickCount;                // 120
    int tableIndex;               // 124 slot in the thread table, -1 when not registered
    VmThread creator;             // 128 the thread that constructed this one
    VmThread timeoutNext;         // 132
    VmThread timeoutPrev;         // 136
    VmThread readyNext;           // 140
    VmThread readyPrev;           // 144
    Monitor spareMonitor;         // 148 a Monitor left clean by this thread's last deflation
    VmThread waitNext;            // 152 next in a monitor's wait set
    VmThread entryNext;           // 156 next in a monitor's entry queue
    Monitor entering;             // 160 the monitor this thread is blocked entering
    Monitor waitingOn;            // 164 the monitor whose wait set holds this thread
    Monitor ownedMonitors;        // 168 first monitor this thread owns
    int continuation;             // 172 native function run before the next resume
    int continuationArg;          // 176
    Object continuationRef;       // 180 an object the continuation needs
    Object reserved184;           // 184
    int resume0;                  // 188 r0-r3 on the next resume
    int resume1;                  // 192
    int resume2;                  // 196
    int resume3;                  // 200
    Object context;               // 204 application-context word, inherited from the creator
    int handoverCount;            // 208 monitor count installed when a monitor is handed over
    int nativeFrame;              // 212 saved native call-frame word
    Object asyncCall;             // 216 the thread's AsyncCallState, created on first use

    /**
     * A new, unregistered record for thread; target is the Runnable it runs (the Thread itself
     * when none was given). The context, the inherited byte and the creator come from the thread
     * that runs this constructor.
     */
    public VmThread(Thread thread, Runnable target) {
        this.thread = thread;
        this.target = target;
        joinMonitor = new Monitor();
        tableIndex = -1;
        VmThread current = current();
        if (current != null) {
            context = current.context;
            inheritedByte = current.inheritedByte;
            creator = current;
        }
    }

    /** The effective priority of the running thread, or 0 when no thread runs. */
    public static int currentPriority() {
        VmThread current = current();
        return current == null ? 0 : current.priority;
    }

    /** All three priorities become p. */
    public static void setPriorities(VmThread vm, int p) {
        vm.basePriority = p;
        vm.priority = p;
        vm.javaPriority = p;
    }

    /** Only the priority that Thread.getPriority reports; scheduling is not affected. */
    public static void setJavaPriority(VmThread vm, int p) {
        vm.javaPriority = p;
    }

    public static int javaPriority(VmThread vm) {
        return vm.javaPriority;
    }

    /** The name; a thread never named is called "Thread-" and its number from then on. */
    public static String name(VmThread vm) {
        if (vm.name == null) {
            vm.name = "Thread-" + vm.number;
        }
        return vm.name;
    }

    public static void setName(VmThread vm, String name) {
        vm.name = name;
    }

    public static boolean isAlive(VmThread vm) {
        int s = vm.state;
        return s == STARTED || s == WAITING || s == RUNNING || s == READY;
    }

    /** Runs the thread's work through the virtual run() of its Thread (subclasses override it). */
    public static void run(VmThread vm) {
        vm.thread.run();
    }

    /** The java.lang.Thread of the running thread (null for the host thread). */
    public static Thread currentThreadObject() {
        VmThread current = current();
        return current == null ? null : current.thread;
    }

    /** The record of the running thread, the host thread's while no green thread runs. */
    public static native VmThread current();

    /** Gives vm the next thread number; it enters the thread table when it starts. */
    public static native void assignNumber(VmThread vm);

    /**
     * Enters vm into the thread table, gives it its stack and makes it ready;
     * IllegalThreadStateException unless it is new, OutOfMemoryError ("too many threads") when the
     * table is full (the thread stays new). With yield set the caller gives way at once.
     */
    public static native void start(VmThread vm, boolean yield);

    /**
     * Makes t, not yet started, a service thread of the system's own: it keeps no VM life going,
     * so a program ends when its own threads have (its service threads end with the VM).
     */
    public static native void markService(Thread t);

    /** Sets vm's interrupted flag and wakes it from an interruptible sleep or wait. */
    public static native void interrupt(VmThread vm);

    /** Tests and clears the current thread's interrupted flag. */
    public static native boolean interrupted();

    /**
     * Sleeps for the given microseconds (0: gives way to the ready threads of the same priority);
     * returns at once when the thread is already interrupted.
     */
    public static native void sleep(long micros);

    /** Requeues the current thread behind its equals and switches. */
    public static native void yield();

    /**
     * Waits until vm ends, at most millis and nanos when they are not both 0; returns at once for
     * a thread that is not alive. IllegalArgumentException for a negative time or nanos above
     * 999999.
     */
    public static native void join(VmThread vm, long millis, int nanos);
}

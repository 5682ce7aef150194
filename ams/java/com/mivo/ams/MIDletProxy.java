package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.midp.midlet.MIDletAccess;
import com.mivo.midp.midlet.MIDletLifecycle;
import com.mivo.midp.midlet.MIDletTask;
import java.io.PrintStream;
import javax.microedition.midlet.MIDlet;
import javax.microedition.midlet.MIDletStateChangeException;

/**
 * One MIDlet's task: its life-cycle state, the transition table every requested change is
 * checked against, and the worker threads that make the MIDlet's life-cycle calls.
 *
 * Invariants: the state changes only under the task table's lock; startApp, pauseApp and destroyApp
 * run only on this task's worker, never under the lock; at most one worker exists at a time
 * (thread is set while it runs), and a task left in a request state (PAUSE_REQUESTED,
 * START_REQUESTED, DESTROY_REQUESTED) always has one, so every request is served. The one
 * exception is an end held back by a call that does not return (startApp waiting for a server
 * that never answers, pauseApp blocked): after CALL_GRACE_MS a second worker takes over the task
 * and calls destroyApp, so the user's end and the host's exit still end the MIDlet, with its
 * destroyApp, while the stuck call goes on. A destroyApp that does not return within
 * DESTROY_GRACE_MS is left running the same way: its watcher ends the task.
 */
public final class MIDletProxy implements MIDletTask, Runnable {
    public static final int PAUSED = 0;
    public static final int PAUSE_REQUESTED = 1;
    public static final int PAUSING = 2;
    public static final int DESTROY_REQUESTED = 3;
    public static final int START_REQUESTED = 4;
    public static final int STARTING = 5;
    public static final int ACTIVE = 6;
    public static final int FOREGROUND = 7;
    public static final int RESUME_REQUESTED = 8;
    public static final int DESTROYED = 9;

    /** How long an end waits for a call under way before destroyApp is called beside it. */
    static final long CALL_GRACE_MS = 1000;
    /**
     * How long the user's end waits for destroyApp (as long as the host waits for the VM to end
     * after its exit request) before the task ends without it.
     */
    static final long DESTROY_GRACE_MS = 5000;

    /** Bit n of the word of a state: the change to state n is allowed. */
    static final int[] STATE_MASKS = {
        0x318, // PAUSED -> DESTROY_REQUESTED, START_REQUESTED, RESUME_REQUESTED, DESTROYED
        0x24D, // PAUSE_REQUESTED -> PAUSED, PAUSING, DESTROY_REQUESTED, ACTIVE, DESTROYED
        0x219, // PAUSING -> PAUSED, DESTROY_REQUESTED, START_REQUESTED, DESTROYED
        0x200, // DESTROY_REQUESTED -> DESTROYED
        0x229, // START_REQUESTED -> PAUSED, DESTROY_REQUESTED, STARTING, DESTROYED
        0x24B, // STARTING -> PAUSED, PAUSE_REQUESTED, DESTROY_REQUESTED, ACTIVE, DESTROYED
        0x28B, // ACTIVE -> PAUSED, PAUSE_REQUESTED, DESTROY_REQUESTED, FOREGROUND, DESTROYED
        0x24B, // FOREGROUND -> PAUSED, PAUSE_REQUESTED, DESTROY_REQUESTED, ACTIVE, DESTROYED
        0x219, // RESUME_REQUESTED -> PAUSED, DESTROY_REQUESTED, START_REQUESTED, DESTROYED
        0x000, // DESTROYED is final
    };

    /** When set, every state change is appended as "Class from->to" (tests read it). */
    static java.util.Vector trace;

    int state;
    int savedState;
    SelectorNode node;
    /** End-key presses for this task. */
    final int[] killCounter = new int[1];
    final MIDlet midlet;
    final MIDletMap midletMap;
    final Object display;
    boolean wantsForeground;
    Thread thread;
    /** The life-cycle calls begun so far: a count that moved says the call waited for has returned. */
    private int calls;
    /** The state whose call the worker makes (STARTING, PAUSING, DESTROY_REQUESTED), while it makes it. */
    private int calling = -1;
    /** A worker has been started to serve the end beside a call under way (at most one). */
    private boolean overtaking;
    String suiteStorageName;

    /** The task table this task is an entry of, and its lock. */
    private final TaskTable table;

    /** Registers the new task with the scheduler in RESUME_REQUESTED. */
    MIDletProxy(MIDlet midlet, Object display) {
        this.table = Scheduler.tasks();
        this.midlet = midlet;
        this.display = display;
        this.midletMap = MIDletMap.current();
        this.state = RESUME_REQUESTED;
        Scheduler.spawnMidlet(this);
    }

    /** 4 to 8: the task is started or on its way to be. */
    static boolean isLive(int s) {
        return s >= START_REQUESTED && s <= RESUME_REQUESTED;
    }

    private static boolean isRequest(int s) {
        return s == PAUSE_REQUESTED || s == START_REQUESTED || s == DESTROY_REQUESTED;
    }

    public int getState() {
        return state;
    }

    public MIDlet getMIDlet() {
        return midlet;
    }

    public Object getDisplay() {
        return display;
    }

    /** The checked change: false (and nothing changes) when the table refuses it. */
    public boolean setState(int s) {
        synchronized (table) {
            if ((STATE_MASKS[state] & (1 << s)) == 0) {
                return false;
            }
            setStateDirect(s);
            ensureWorker();
            table.notifyAll();
            return true;
        }
    }

    /** The unchecked change the scheduler makes for its own moves. Under the lock. */
    public void setStateDirect(int s) {
        if (s == state) {
            return;
        }
        traceChange(s);
        state = s;
        if (!isLive(s)) {
            Scheduler.forgetShown(this);
        }
        if (s == DESTROYED) {
            Scheduler.removeTask(this);
        }
        table.notifyAll();
    }

    private void traceChange(int s) {
        if (trace != null) {
            String name = getClassName();
            int cut = Math.max(name.lastIndexOf('$'), name.lastIndexOf('.'));
            trace.addElement(name.substring(cut + 1) + " " + state + "->" + s);
        }
    }

    /**
     * Starts a worker when the task waits for a call and none runs. Under the lock.
     * Without memory for a thread none starts (thread stays null): a worker that ends its call
     * then serves the request itself. An end is the exception: a MIDlet that keeps the heap full
     * would never be ended, so its worker may take the heap's end reserve.
     */
    private void ensureWorker() {
        if (state == DESTROY_REQUESTED && thread != null && calling != -1 && calling != DESTROY_REQUESTED
                && !overtaking) {
            startOvertaking();
        }
        if (!isRequest(state) || thread != null) {
            return;
        }
        if (!startWorker() && state == DESTROY_REQUESTED && EndReserve.release()) {
            startWorker();
        }
    }

    /** Starts this task's worker; false (thread stays null) without memory for it. Under the lock. */
    private boolean startWorker() {
        thread = startTaskThread(WORKER, null, 0);
        return thread != null;
    }

    /**
     * Starts the worker that serves an end the running call holds back: it waits up to
     * CALL_GRACE_MS for that call to return (its worker then serves the end, as always) and
     * otherwise takes the task over. Without memory for a thread the end waits for the call, as
     * before. Under the lock.
     */
    private void startOvertaking() {
        overtaking = startTaskThread(OVERTAKER, thread, calls) != null;
    }

    /**
     * A destroyApp that never returns (a loop, a wait for good) would hold the end, and with it the
     * phone, for good: a watcher ends the task without it after DESTROY_GRACE_MS, as
     * notifyDestroyed ends it, and the call, should it return later, leaves the task alone (its
     * thread is no longer the worker). Without memory for the watcher the end waits for the call,
     * as before. Under the lock, by the worker about to call destroyApp as call number waitedFor.
     */
    private void watchDestroyApp(int waitedFor) {
        startTaskThread(DESTROY_WATCHER, Thread.currentThread(), waitedFor);
    }

    private static final int WORKER = 0;
    private static final int OVERTAKER = 1;
    private static final int DESTROY_WATCHER = 2;

    /**
     * Starts a thread of this task's, in the MIDlet's map, as the role says (for a watcher of busy's
     * call number waitedFor); null without memory for it, with nothing changed. Under the lock.
     */
    private Thread startTaskThread(final int role, final Thread busy, final int waitedFor) {
        MIDletMap remembered = MIDletMap.current();
        MIDletMap.setCurrent(midletMap);
        try {
            Runnable body = this;
            if (role != WORKER) {
                body = new Runnable() {
                    public void run() {
                        watch(role, busy, waitedFor);
                    }
                };
            }
            Thread t = new Thread(body);
            t.start();
            return t;
        } catch (OutOfMemoryError e) {
            return null;
        } finally {
            MIDletMap.setCurrent(remembered);
        }
    }

    /**
     * A watcher's life: it waits for busy's call, the one begun as number waitedFor, to return, and
     * when it has not after the role's grace while the end is still to be served, the overtaker
     * becomes this task's worker and the destroyApp watcher ends the task.
     */
    private void watch(int role, Thread busy, int waitedFor) {
        synchronized (table) {
            long end = System.currentTimeMillis() + (role == OVERTAKER ? CALL_GRACE_MS : DESTROY_GRACE_MS);
            while (state == DESTROY_REQUESTED && thread == busy && calls == waitedFor) {
                long left = end - System.currentTimeMillis();
                if (left > 0) {
                    try {
                        table.wait(left);
                    } catch (InterruptedException e) {
                        // Only the grace ends the wait.
                    }
                } else if (role == OVERTAKER) {
                    thread = Thread.currentThread();
                    break;
                } else {
                    thread = null;
                    calling = -1;
                    setStateDirect(DESTROYED);
                    return;
                }
            }
            if (thread != Thread.currentThread()) {
                return;
            }
        }
        run();
    }

    /**
     * Starts the worker a request still waits for (none could be had when it was made: the
     * thread table was full); true while it still waits. Under the lock.
     */
    boolean retryWorker() {
        ensureWorker();
        return thread == null && isRequest(state);
    }

    /** The worker: its life-cycle call, and any request no other worker could be started for. */
    public void run() {
        while (serve()) {
        }
    }

    /** Another worker has taken the task over from this thread, whose call did not return in time. */
    private boolean overtaken() {
        synchronized (table) {
            return thread != Thread.currentThread();
        }
    }

    /** This thread stops being the task's worker, unless another has taken the task over. Under the lock. */
    private void releaseWorker() {
        if (thread == Thread.currentThread()) {
            thread = null;
        }
    }

    /** One life-cycle call, then the state it leads to; true when this worker serves the next. */
    private boolean serve() {
        int s;
        synchronized (table) {
            if (state == START_REQUESTED) {
                setStateDirect(STARTING);
            } else if (state == PAUSE_REQUESTED) {
                setStateDirect(PAUSING);
            }
            s = state;
            if (s != STARTING && s != PAUSING && s != DESTROY_REQUESTED) {
                releaseWorker();
                return false;
            }
            calls++;
            calling = s;
            if (s == DESTROY_REQUESTED) {
                watchDestroyApp(calls);
            }
        }
        MIDletMap remembered = MIDletMap.current();
        MIDletMap.setCurrent(midletMap);
        int next;
        boolean forced = false;
        MIDletLifecycle lifecycle = MIDletAccess.lifecycle();
        try {
            if (s == PAUSING) {
                next = PAUSED;
                lifecycle.pauseApp(midlet);
            } else if (s == DESTROY_REQUESTED) {
                next = DESTROYED;
                lifecycle.destroyApp(midlet, true);
            } else {
                next = ACTIVE;
                lifecycle.startApp(midlet);
            }
        } catch (Throwable t) {
            if (s == DESTROY_REQUESTED) {
                next = DESTROYED;
                forced = true;
            } else if (s == STARTING && t instanceof MIDletStateChangeException) {
                next = PAUSED;  // the MIDlet refused to start: it stays paused
            } else {
                next = DESTROY_REQUESTED;
                forced = true;
                if (!Scheduler.isManagerStorageName(suiteStorageName) && !overtaken()) {
                    MIDletMap.setCurrent(remembered);
                    report(t);
                }
            }
        }
        MIDletMap.setCurrent(remembered);
        synchronized (table) {
            if (thread != Thread.currentThread()) {
                // Another worker took the task over while this call did not return: the task is
                // its now (ended or ending), and this thread leaves it alone.
                return false;
            }
            calling = -1;
            thread = null;
            if (forced || state == s) {
                setState(next);
                MIDletProxy front = Scheduler.foregroundTask();
                if (next == ACTIVE && wantsForeground && front != null && front.state == FOREGROUND
                        && !front.wantsForeground) {
                    front.state = ACTIVE;  // the scheduler brings this task forward
                }
            }
            // A request made while the call ran, or one the forced change could not make (a
            // destroy already requested), is served by a new worker: no task waits for a call
            // that nobody will make. Without memory for one, this worker serves it.
            ensureWorker();
            table.notifyAll();
            if (thread == null && isRequest(state)) {
                thread = Thread.currentThread();
                return true;
            }
            return false;
        }
    }

    /**
     * The error dialogue of a MIDlet that failed, or, headless, the end of the run
     * (Scheduler.failureEndsRun). Without memory for either (the heap the MIDlet filled), the
     * reason goes to the console through a path that allocates nothing, and the task goes on to
     * its end.
     */
    private void report(Throwable t) {
        boolean endsRun = Scheduler.failureEndsRun();
        try {
            String text = I18N.getString(com.mivo.i18n.TextIds.SUITE_STOPPED,
                new String[] {getDisplayName(), t.toString()});
            if (endsRun) {
                CommandOutcome.failed(text);
                Scheduler.destroyAll();
            } else {
                Dialogue.show(I18N.getString(com.mivo.i18n.TextIds.ERROR), text);
            }
        } catch (Throwable e) {
            if (endsRun) {
                CommandOutcome.markFailed();
            }
            PrintStream out = System.out;
            writeQuietly(out, getDisplayName());
            writeQuietly(out, " destroyed: ");
            writeQuietly(out, t.getClass().getName());
            if (t.getMessage() != null) {
                writeQuietly(out, ": ");
                writeQuietly(out, t.getMessage());
            }
            out.write('\n');
        }
    }

    /** The characters of s, each as one byte (the console's names are ASCII); allocates nothing. */
    private static void writeQuietly(PrintStream out, String s) {
        for (int i = 0; s != null && i < s.length(); i++) {
            out.write(s.charAt(i));
        }
    }

    /** MIDlet.notifyDestroyed: the task ends at once, destroyApp is not called. */
    public void notifyDestroyed() {
        synchronized (table) {
            if (state != DESTROYED) {
                traceChange(DESTROYED);
                state = DESTROYED;
                Scheduler.removeTask(this);
                table.notifyAll();
            }
        }
    }

    public void notifyPaused() {
        setState(PAUSED);
    }

    public void resumeRequest() {
        setState(RESUME_REQUESTED);
        AmsEnvironment.notifyPlatform(15, 8, Boolean.TRUE);
    }

    /** Binds the task to its suite and finds its MIDlet's node in the suite database. */
    public void bindSuite(String storageName) {
        suiteStorageName = storageName;
        SelectorNode suite = SelectorStream.findSuite(storageName);
        if (suite != null) {
            node = SelectorStream.findChild(suite, getClassName());
        }
    }

    public String getDisplayName() {
        return node != null && node.displayName != null ? node.displayName : getClassName();
    }

    public String getClassName() {
        return midlet.getClass().getName();
    }

    public String toString() {
        return getClassName();
    }
}

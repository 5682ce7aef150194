import java.util.Date;
import java.util.Timer;
import java.util.TimerTask;

/**
 * Timer and TimerTask: argument and state errors, cancel results, periods too long to add to a
 * time, fixed delay against fixed rate,
 * the timer thread ending when idle and starting again on demand, and a Timer whose task threw
 * beside another that goes on.
 * The program waits for what it checks (a run, a thread's end) and compares planned times, which
 * the timer computes, rather than how late a run started: a loaded machine gives the same output.
 */
public class TimerTest {
    /** A safety net only: a wait that takes this long prints why, and the output differs. */
    static final long GIVE_UP_MS = 60000;
    /** The threads alive before any Timer (the idle and failing timers come back to it). */
    static int baseThreads;

    /** Something to wait for. */
    abstract static class Condition {
        abstract boolean holds();
    }

    static void await(String what, Condition c) throws InterruptedException {
        long end = System.currentTimeMillis() + GIVE_UP_MS;
        while (!c.holds()) {
            if (System.currentTimeMillis() > end) {
                System.out.println("gave up waiting for " + what);
                return;
            }
            Thread.sleep(10);
        }
    }

    static void awaitRuns(final Recorder task, final int runs) throws InterruptedException {
        await(runs + " run(s)", new Condition() {
            boolean holds() {
                return task.runs() >= runs;
            }
        });
    }

    static void awaitThreads(final int count) throws InterruptedException {
        await(count + " thread(s)", new Condition() {
            boolean holds() {
                return Thread.activeCount() == count;
            }
        });
    }

    /** Records its start times; sleeps for work milliseconds each run. */
    static class Recorder extends TimerTask {
        final long work;
        final long[] starts;
        final long[] scheduled;
        int runs;

        Recorder(long work, int capacity) {
            this.work = work;
            starts = new long[capacity];
            scheduled = new long[capacity];
        }

        public void run() {
            synchronized (this) {
                if (runs < starts.length) {
                    starts[runs] = System.currentTimeMillis();
                    scheduled[runs] = scheduledExecutionTime();
                }
                runs++;
            }
            if (work > 0 && (work <= 1000 || runs == 1)) {
                try {
                    Thread.sleep(work);
                } catch (InterruptedException e) {
                }
            }
        }

        synchronized int runs() {
            return runs;
        }
    }

    public static void main(String[] args) throws Exception {
        baseThreads = Thread.activeCount();
        errors();
        cancelResults();
        longPeriods();
        delayAgainstRate();
        idleThread();
        taskThrows();
    }

    static void expectThrows(String label, Runnable r) {
        try {
            r.run();
            System.out.println(label + " -> no exception");
        } catch (RuntimeException e) {
            String name = e.getClass().getName();
            System.out.println(label + " -> " + name.substring(name.lastIndexOf('.') + 1));
        }
    }

    static void errors() throws Exception {
        final Timer timer = new Timer();
        final Recorder task = new Recorder(0, 1);
        expectThrows("schedule(task, -1)", new Runnable() {
            public void run() {
                timer.schedule(task, -1);
            }
        });
        expectThrows("scheduleAtFixedRate(task, 0, 0)", new Runnable() {
            public void run() {
                timer.scheduleAtFixedRate(task, 0, 0);
            }
        });
        expectThrows("schedule(task, (Date) null)", new Runnable() {
            public void run() {
                timer.schedule(task, (Date) null);
            }
        });
        expectThrows("schedule(null, 0)", new Runnable() {
            public void run() {
                timer.schedule(null, 0);
            }
        });
        System.out.println("scheduledExecutionTime before a run = " + task.scheduledExecutionTime());
        long before = System.currentTimeMillis();
        timer.schedule(task, 50);
        expectThrows("schedule the same task twice", new Runnable() {
            public void run() {
                timer.schedule(task, 10);
            }
        });
        awaitRuns(task, 1);
        boolean planned = task.scheduled[0] >= before + 50 && task.scheduled[0] <= task.starts[0];
        System.out.println("one-shot ran " + task.runs() + " time(s); scheduledExecutionTime is the planned time: " + planned);
        expectThrows("schedule after it ran", new Runnable() {
            public void run() {
                timer.schedule(task, 10);
            }
        });
        timer.cancel();
        expectThrows("schedule on a cancelled Timer", new Runnable() {
            public void run() {
                timer.schedule(new Recorder(0, 1), 10);
            }
        });
    }

    static void cancelResults() throws Exception {
        Timer timer = new Timer();
        Recorder once = new Recorder(0, 1);
        timer.schedule(once, 0);
        awaitRuns(once, 1);
        System.out.println("cancel after a one-shot ran -> " + once.cancel());
        Recorder never = new Recorder(0, 1);
        System.out.println("cancel of a task never scheduled -> " + never.cancel());
        Recorder periodic = new Recorder(0, 100);
        timer.schedule(periodic, 0, 100);
        awaitRuns(periodic, 3);
        System.out.println("cancel of a scheduled periodic task -> " + periodic.cancel() + ", again -> " + periodic.cancel());
        // A run already under way when cancel came may still finish; the one thread runs tasks in
        // turn, so once a marker scheduled now has run, it has. A marker due in 400 ms comes
        // after four more periods: a periodic task still queued would run first.
        Recorder marker = new Recorder(0, 1);
        timer.schedule(marker, 0);
        awaitRuns(marker, 1);
        int runs = periodic.runs();
        Recorder later = new Recorder(0, 1);
        timer.schedule(later, 400);
        awaitRuns(later, 1);
        System.out.println("no run after cancel: " + (periodic.runs() == runs) + " (ran " + (runs >= 3) + ")");
        Recorder cancelledFirst = new Recorder(0, 1);
        cancelledFirst.cancel();
        final Timer t = timer;
        final Recorder c = cancelledFirst;
        expectThrows("schedule a cancelled task", new Runnable() {
            public void run() {
                t.schedule(c, 10);
            }
        });
        timer.cancel();
    }

    /**
     * Periods whose next time would pass Long.MAX_VALUE (as the JVM's timer does, each task runs
     * once and not again): a wrapped sum would plan the next run in the past and leave the thread
     * waiting for the wrapped difference, so the marker behind them would never run.
     */
    static void longPeriods() throws Exception {
        Timer timer = new Timer();
        Recorder longest = new Recorder(0, 2);
        Recorder half = new Recorder(0, 2);
        Recorder rate = new Recorder(0, 2);
        timer.schedule(longest, 0, Long.MAX_VALUE);
        timer.schedule(half, 0, Long.MAX_VALUE / 2);
        timer.scheduleAtFixedRate(rate, 0, Long.MAX_VALUE - 5);
        Recorder marker = new Recorder(0, 1);
        timer.schedule(marker, 100);
        awaitRuns(marker, 1);
        System.out.println("periods near Long.MAX_VALUE ran " + longest.runs() + ", " + half.runs() + ", "
                + rate.runs() + " time(s); a task behind them ran " + marker.runs());
        timer.cancel();
    }

    /**
     * Fixed delay plans each run from the actual start of the one before, fixed rate from the
     * planned time; no run starts before its planned time. A 300 ms task with a 1000 ms period is
     * planned 1000 ms after the run before either way; a first run that takes 1500 ms shows the
     * difference: fixed delay then plans the next runs from the late starts (2500 ms after the
     * first start at the earliest, then 1000 ms later still), fixed rate keeps 1000, 2000, 3000.
     * The checks hold however late a loaded machine starts the runs.
     */
    static void delayAgainstRate() throws Exception {
        Recorder delay = new Recorder(300, 4);
        Recorder rate = new Recorder(300, 4);
        runBoth(delay, rate);
        boolean delayOk = true;
        boolean rateOk = true;
        for (int i = 1; i < 4; i++) {
            delayOk &= fromStartBefore(delay, i);
            rateOk &= rate.scheduled[i] - rate.scheduled[i - 1] == 1000;
        }
        System.out.println("300 ms task, period 1000: fixed delay planned from the start before " + delayOk
                + ", fixed rate 1000 ms apart " + rateOk + "; none early " + (neverEarly(delay) && neverEarly(rate)));
        Recorder lateDelay = new Recorder(1500, 4);
        Recorder lateRate = new Recorder(1500, 4);
        runBoth(lateDelay, lateRate);
        boolean lateDelayOk = lateDelay.scheduled[2] >= lateDelay.starts[0] + 2500
                && lateDelay.scheduled[3] >= lateDelay.scheduled[2] + 1000;
        boolean lateRateOk = true;
        for (int i = 1; i < 4; i++) {
            lateDelayOk &= fromStartBefore(lateDelay, i);
            lateRateOk &= lateRate.scheduled[i] - lateRate.scheduled[0] == 1000 * i;
        }
        System.out.println("first run 1500 ms: fixed delay planned from the late starts " + lateDelayOk
                + "; fixed rate at 1000, 2000, 3000 " + lateRateOk + "; none early "
                + (neverEarly(lateDelay) && neverEarly(lateRate)));
    }

    /** Run i is planned a period after run i-1 was taken up: after its plan, by its start. */
    static boolean fromStartBefore(Recorder task, int i) {
        long from = task.scheduled[i] - 1000;
        boolean ok = from >= task.scheduled[i - 1] && from <= task.starts[i - 1];
        if (!ok) {
            System.out.println("  run " + i + " planned at " + task.scheduled[i] + ", run before planned at "
                    + task.scheduled[i - 1] + " and started at " + task.starts[i - 1]);
        }
        return ok;
    }

    static boolean neverEarly(Recorder task) {
        for (int i = 0; i < 4; i++) {
            if (task.starts[i] < task.scheduled[i]) {
                System.out.println("  run " + i + " started at " + task.starts[i] + ", planned at " + task.scheduled[i]);
                return false;
            }
        }
        return true;
    }

    /** Runs the two tasks four times each, delay at a fixed delay and rate at a fixed rate. */
    static void runBoth(Recorder delay, Recorder rate) throws Exception {
        Timer delayTimer = new Timer();
        Timer rateTimer = new Timer();
        delayTimer.schedule(delay, 0, 1000);
        rateTimer.scheduleAtFixedRate(rate, 0, 1000);
        awaitRuns(delay, 4);
        awaitRuns(rate, 4);
        delayTimer.cancel();
        rateTimer.cancel();
    }

    /**
     * The thread ends after 5000 ms without work; the next schedule starts a new one. Seen dead
     * only after it could have ended, so a correct timer passes however late this thread looks.
     */
    static void idleThread() throws Exception {
        awaitThreads(baseThreads);
        Timer timer = new Timer();
        System.out.println("a new Timer adds a thread: " + (Thread.activeCount() == baseThreads + 1));
        Recorder first = new Recorder(0, 1);
        timer.schedule(first, 0);
        awaitRuns(first, 1);
        awaitThreads(baseThreads);
        long idle = System.currentTimeMillis() - first.starts[0];
        System.out.println("ended after 5 s idle, not sooner: " + (idle >= 4900));
        Recorder second = new Recorder(0, 1);
        timer.schedule(second, 0);
        boolean started = Thread.activeCount() == baseThreads + 1;
        awaitRuns(second, 1);
        System.out.println("a new schedule starts a thread and runs: " + second.runs() + " " + started);
        timer.cancel();
    }

    static void taskThrows() throws Exception {
        awaitThreads(baseThreads);
        // Another Timer's periodic task, running before and after the failure.
        Timer other = new Timer();
        Recorder steady = new Recorder(0, 1);
        other.schedule(steady, 0, 50);
        awaitRuns(steady, 1);
        final Timer timer = new Timer();
        timer.schedule(new TimerTask() {
            public void run() {
                throw new RuntimeException("task failed");
            }
        }, 0);
        // The exception ends the timer's thread (the other's stays); from then on the Timer refuses tasks.
        awaitThreads(baseThreads + 1);
        expectThrows("schedule after a task threw", new Runnable() {
            public void run() {
                timer.schedule(new Recorder(0, 1), 0);
            }
        });
        int before = steady.runs();
        awaitRuns(steady, before + 3);
        Recorder more = new Recorder(0, 1);
        other.schedule(more, 0);
        awaitRuns(more, 1);
        System.out.println("the other Timer goes on: its task ran again " + (steady.runs() >= before + 3)
                + ", a new task ran " + more.runs());
        other.cancel();
    }
}

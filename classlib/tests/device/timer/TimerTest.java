import java.util.Date;
import java.util.Timer;
import java.util.TimerTask;

/**
 * Timer and TimerTask: argument and state errors, cancel results, fixed delay against fixed rate,
 * the timer thread ending when idle and starting again on demand, and a Timer whose task threw.
 * Times are checked against tolerances, so the output is stable.
 */
public class TimerTest {
    static final long SLACK = 200;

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
        errors();
        cancelResults();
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
        Thread.sleep(400);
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
        Thread.sleep(200);
        System.out.println("cancel after a one-shot ran -> " + once.cancel());
        Recorder never = new Recorder(0, 1);
        System.out.println("cancel of a task never scheduled -> " + never.cancel());
        Recorder periodic = new Recorder(0, 100);
        timer.schedule(periodic, 0, 100);
        Thread.sleep(350);
        System.out.println("cancel of a scheduled periodic task -> " + periodic.cancel() + ", again -> " + periodic.cancel());
        int runs = periodic.runs();
        Thread.sleep(400);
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
     * Fixed delay plans each run from the actual start of the one before, fixed rate from the
     * planned time. A 300 ms task with a 1000 ms period starts 1000 ms apart either way; a first
     * run that takes 1500 ms shows the difference: fixed delay then starts at 1500, 2500, 3500,
     * fixed rate catches up at 1500, 2000, 3000.
     */
    static void delayAgainstRate() throws Exception {
        Recorder delay = new Recorder(300, 4);
        Recorder rate = new Recorder(300, 4);
        runBoth(delay, rate);
        boolean delayOk = true;
        boolean rateOk = true;
        for (int i = 1; i < 4; i++) {
            delayOk &= near(delay.starts[i] - delay.starts[i - 1], 1000);
            rateOk &= near(rate.starts[i] - rate.starts[i - 1], 1000) && rate.scheduled[i] - rate.scheduled[i - 1] == 1000;
        }
        System.out.println("300 ms task, period 1000: fixed delay 1000 ms apart " + delayOk + ", fixed rate " + rateOk);
        Recorder lateDelay = new Recorder(1500, 4);
        Recorder lateRate = new Recorder(1500, 4);
        runBoth(lateDelay, lateRate);
        long[] wantDelay = {1500, 2500, 3500};
        long[] wantRate = {1500, 2000, 3000};
        boolean lateDelayOk = true;
        boolean lateRateOk = true;
        for (int i = 1; i < 4; i++) {
            lateDelayOk &= near(lateDelay.starts[i] - lateDelay.starts[0], wantDelay[i - 1]);
            lateRateOk &= near(lateRate.starts[i] - lateRate.starts[0], wantRate[i - 1]);
        }
        System.out.println("first run 1500 ms: fixed delay starts at 1500, 2500, 3500 " + lateDelayOk
                + "; fixed rate at 1500, 2000, 3000 " + lateRateOk);
    }

    /** Runs the two tasks four times each, delay at a fixed delay and rate at a fixed rate. */
    static void runBoth(Recorder delay, Recorder rate) throws Exception {
        Timer delayTimer = new Timer();
        Timer rateTimer = new Timer();
        delayTimer.schedule(delay, 0, 1000);
        rateTimer.scheduleAtFixedRate(rate, 0, 1000);
        while (delay.runs() < 4 || rate.runs() < 4) {
            Thread.sleep(100);
        }
        delayTimer.cancel();
        rateTimer.cancel();
    }

    static boolean near(long got, long want) {
        boolean ok = got >= want - SLACK && got <= want + SLACK;
        if (!ok) {
            System.out.println("  " + got + " ms where about " + want + " was expected");
        }
        return ok;
    }

    /** The thread ends after 5000 ms without work; the next schedule starts a new one. */
    static void idleThread() throws Exception {
        Thread.sleep(500);
        int base = Thread.activeCount();
        Timer timer = new Timer();
        System.out.println("a new Timer adds a thread: " + (Thread.activeCount() == base + 1));
        Recorder first = new Recorder(0, 1);
        timer.schedule(first, 0);
        Thread.sleep(4000);
        System.out.println("still alive after 4 s idle: " + (Thread.activeCount() == base + 1));
        Thread.sleep(2000);
        System.out.println("ended after 5 s idle: " + (Thread.activeCount() == base));
        Recorder second = new Recorder(0, 1);
        timer.schedule(second, 0);
        Thread.sleep(200);
        System.out.println("a new schedule starts a thread and runs: " + second.runs() + " " + (Thread.activeCount() == base + 1));
        timer.cancel();
    }

    static void taskThrows() throws Exception {
        final Timer timer = new Timer();
        timer.schedule(new TimerTask() {
            public void run() {
                throw new RuntimeException("task failed");
            }
        }, 0);
        Thread.sleep(300);
        expectThrows("schedule after a task threw", new Runnable() {
            public void run() {
                timer.schedule(new Recorder(0, 1), 0);
            }
        });
    }
}

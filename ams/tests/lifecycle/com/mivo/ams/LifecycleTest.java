package com.mivo.ams;

import com.mivo.midp.lcdui.DisplayAccess;
import com.mivo.midp.lcdui.DisplayListener;
import com.mivo.midp.lcdui.DisplayListeners;
import com.mivo.midp.lcdui.ForegroundRequests;
import java.util.Vector;
import javax.microedition.midlet.MIDlet;
import javax.microedition.midlet.MIDletStateChangeException;

/**
 * The MIDlet life cycle on the scheduler: the transition table over all 100 (from, to) pairs,
 * then schedules of MIDlets that pause, end, refuse or fail during startApp, spawn MIDlets, and
 * fail after a destroy was requested, or go on for a moment or for good after it, and a MIDlet sent to the background, brought back and ended
 * by the end key through the host's events, and a MIDlet that holds every slot of the thread table
 * while it is paused and started again. Each schedule prints its suite MIDlet's state changes
 * ("from->to") and calls in order, grouped by MIDlet class (the task manager's are left out:
 * they follow the timing of the loop).
 */
public class LifecycleTest {
    public static void main(String[] args) {
        MIDletMap ams = new MIDletMap(true);
        MIDletMap.setAmsMap(ams);
        MIDletMap.setCurrent(ams);
        transitionTable();
        schedule(NotifyDuringStart.class, false);
        schedule(PauseDuringStart.class, false);
        schedule(StartRefuses.class, false);
        schedule(StartThrows.class, false);
        schedule(DestroyDuringThrowingStart.class, false);
        schedule(DestroyDuringSlowStart.class, false);
        schedule(DestroyDuringBlockedStart.class, false);
        schedule(Spawner.class, false);
        schedule(Grower.class, true);
        splashesEndOnTheirOwn();
        foregroundRequests();
        backgroundForegroundEndKey();
        displayWorkFails();
        threadTableFull();
        System.out.println("done");
        System.exit(0);
    }

    /** Every (from, to) pair through the checked change; the allowed targets per state. */
    static void transitionTable() {
        Main.getCommandState().allowSpawn = true;
        for (int from = 0; from <= 9; from++) {
            StringBuffer allowed = new StringBuffer();
            for (int to = 0; to <= 9; to++) {
                MIDletProxy p = proxyOf(new Quiet());
                synchronized (Scheduler.tasks()) {
                    p.setStateDirect(from);
                    boolean ok = p.setState(to);
                    int now = p.getState();
                    if (ok) {
                        allowed.append(' ').append(to);
                    }
                    if (now != (ok ? to : from)) {
                        allowed.append(" (").append(to).append(": state ").append(now).append(')');
                    }
                }
            }
            System.out.println("from " + from + ":" + allowed);
        }
        settle();
        synchronized (Scheduler.tasks()) {
            while (Scheduler.tasks().count() > 0) {
                Scheduler.tasks().get(0).setStateDirect(MIDletProxy.DESTROYED);
            }
        }
    }

    static void schedule(Class midlet, boolean allowSpawn) {
        String name = midlet.getName();
        System.out.println("-- " + name.substring(name.lastIndexOf('$') + 1));
        Main.getCommandState().allowSpawn = allowSpawn;
        MIDletProxy.trace = new Vector();
        try {
            Scheduler.schedule(new MIDletSuite(null, name, "s1_"));
        } catch (Exception e) {
            System.out.println("schedule: " + e);
        }
        Vector trace = MIDletProxy.trace;
        MIDletProxy.trace = null;
        Vector classes = new Vector();
        for (int i = 0; i < trace.size(); i++) {
            String line = (String) trace.elementAt(i);
            String cls = line.substring(0, line.indexOf(' '));
            if (!classes.contains(cls) && !cls.equals("TaskManager") && !cls.equals("Quiet")) {
                classes.addElement(cls);
            }
        }
        for (int c = 0; c < classes.size(); c++) {
            for (int i = 0; i < trace.size(); i++) {
                String line = (String) trace.elementAt(i);
                if (line.startsWith(classes.elementAt(c) + " ")) {
                    System.out.println("  " + line);
                }
            }
        }
    }

    /**
     * A front end that shows the splashes but never paints them (so their own timers never
     * start) and never reports their end: the start splash must still give way to the suite, and
     * the exit splash must not hold the end of the schedule.
     */
    static void splashesEndOnTheirOwn() {
        System.out.println("-- splashes that are never painted");
        DisplayPort.install(new DisplayPort() {
            public Object showSplash(TaskManager manager, int code, Object waiter) {
                System.out.println("  splash " + code + (waiter == Scheduler.tasks() ? ", the schedule waits" : ""));
                return new UnpaintedSplash(manager, code, waiter);
            }

            public boolean isSplashDismissed(Object splash) {
                return ((UnpaintedSplash) splash).ended;
            }

            public void dismissSplash(Object splash) {
                ((UnpaintedSplash) splash).end();
            }
        });
        try {
            Scheduler.schedule(new MIDletSuite(null, EndsInFront.class.getName(), "s1_"));
        } catch (Exception e) {
            System.out.println("schedule: " + e);
        }
        DisplayPort.install(new DisplayPort());
        System.out.println("  schedule ended");
    }

    /**
     * Displays asking for the foreground and giving it up, through the hook a Display calls
     * (setCurrent, setCurrent(null)) into the scheduler: each MIDlet has a Display of its own.
     */
    static void foregroundRequests() {
        System.out.println("-- foreground requests");
        DisplayPort.install(new DisplayPort() {
            public Object displayOf(MIDlet m) {
                return "display of " + m.getClass().getName();
            }
        });
        DisplayAccess.setForegroundRequests(new ForegroundRequests() {
            public void foregroundRequested(Object display, boolean wantsForeground) {
                Scheduler.setForegroundRequest(display, wantsForeground);
            }
        });
        Main.getCommandState().allowSpawn = true;
        try {
            Scheduler.schedule(new MIDletSuite(null, AsksForeground.class.getName(), "s1_"));
        } catch (Exception e) {
            System.out.println("schedule: " + e);
        }
        DisplayAccess.setForegroundRequests(null);
        DisplayPort.install(new DisplayPort());
        System.out.println("  schedule ended");
    }

    /**
     * The host's events in a row, as the event dispatcher calls them: to the background (the suite
     * pauses, the task in front is remembered), back to the foreground (it starts again and comes
     * to the front), then the end key (the task manager asks; yes ends the task).
     */
    static void backgroundForegroundEndKey() {
        schedule(SwitchedAway.class, false);
        System.out.println("  schedule ended");
    }

    /** Waits until m's task is in state s. */
    static void awaitState(MIDlet m, int s) {
        synchronized (Scheduler.tasks()) {
            while (proxyOf(m).getState() != s) {
                try {
                    Scheduler.tasks().wait();
                } catch (InterruptedException e) {
                    return;
                }
            }
        }
    }

    /** Waits until the task manager shows a screen of the level. */
    static TaskManager awaitManagerLevel(int level) {
        synchronized (Scheduler.tasks()) {
            while (Scheduler.taskManager().getScreenLevel() != level) {
                try {
                    Scheduler.tasks().wait();
                } catch (InterruptedException e) {
                    break;
                }
            }
            return Scheduler.taskManager();
        }
    }

    /** Notes its calls; its first startApp runs drive() on a thread of its own. */
    public abstract static class Driven extends Quiet {
        private boolean started;

        protected void startApp() {
            note(this, "startApp");
            if (started) {
                return;
            }
            started = true;
            new Thread() {
                public void run() {
                    drive(Driven.this);
                }
            }.start();
        }

        abstract void drive(MIDlet m);

        protected void pauseApp() {
            note(this, "pauseApp");
        }

        protected void destroyApp(boolean unconditional) {
            note(this, "destroyApp(" + unconditional + ")");
        }
    }

    /** Driven from a thread of its own once it is first in front. */
    public static class SwitchedAway extends Driven {
        void drive(MIDlet m) {
            awaitForeground(m);
            System.out.println("  in front: " + frontName());
            Scheduler.requestBackground();
            awaitState(m, MIDletProxy.PAUSED);
            System.out.println("  background: paused");
            Scheduler.requestForeground();
            awaitForeground(m);
            System.out.println("  foreground: in front again: " + frontName());
            Scheduler.handleSwitchEvent();
            TaskManager manager = awaitManagerLevel(TaskManager.LEVEL_END_QUESTION);
            System.out.println("  end key: the question, in front: " + frontName());
            synchronized (Scheduler.tasks()) {
                manager.answerTerminate(true);
            }
        }
    }

    static void awaitForeground(MIDlet m) {
        synchronized (Scheduler.tasks()) {
            while (proxyOf(m).getState() != MIDletProxy.FOREGROUND) {
                try {
                    Scheduler.tasks().wait();
                } catch (InterruptedException e) {
                    return;
                }
            }
        }
    }

    static String frontName() {
        synchronized (Scheduler.tasks()) {
            MIDletProxy t = Scheduler.foregroundTask();
            if (t == null) {
                return "nobody";
            }
            String name = t.getMIDlet().getClass().getName();
            return name.substring(name.lastIndexOf('$') + 1);
        }
    }

    /**
     * In front, it starts a second MIDlet that asks for the screen and gets it; its own request
     * while the second still wants the screen changes nothing; when the second gives the screen
     * up, it comes back to this one, which asked for it.
     */
    public static class AsksForeground extends Quiet {
        protected void startApp() {
            final MIDlet first = this;
            new Thread() {
                public void run() {
                    awaitForeground(first);
                    System.out.println("  in front: " + frontName());
                    MIDlet second = new TakesForeground();
                    awaitForeground(second);
                    System.out.println("  the second asked: " + frontName() + " in front");
                    DisplayAccess.requestForeground(proxyOf(first).display, true);
                    System.out.println("  the first asked too: " + frontName() + " in front");
                    DisplayAccess.requestForeground(proxyOf(second).display, false);
                    awaitForeground(first);
                    System.out.println("  the second gave it up: " + frontName() + " in front");
                    second.notifyDestroyed();
                    first.notifyDestroyed();
                }
            }.start();
        }
    }

    /** Asks for the screen as it starts (as setCurrent does). */
    public static class TakesForeground extends Quiet {
        protected void startApp() {
            DisplayAccess.requestForeground(proxyOf(this).display, true);
        }
    }

    /** A splash that is never painted: only the task manager's own time-out ends it. */
    static final class UnpaintedSplash {
        final TaskManager manager;
        final int code;
        final Object waiter;
        boolean ended;

        UnpaintedSplash(TaskManager manager, int code, Object waiter) {
            this.manager = manager;
            this.code = code;
            this.waiter = waiter;
        }

        void end() {
            synchronized (this) {
                if (ended) {
                    return;
                }
                ended = true;
            }
            System.out.println("  splash " + code + " ends on the task manager's time-out");
            if (waiter == null) {
                manager.commandAction(SplashCanvas.DONE_COMMAND, null);
            } else {
                synchronized (waiter) {
                    waiter.notifyAll();
                }
            }
        }
    }

    /** Ends once it is in the foreground. */
    public static class EndsInFront extends Quiet {
        protected void startApp() {
            new Thread() {
                public void run() {
                    synchronized (Scheduler.tasks()) {
                        while (proxyOf(EndsInFront.this).getState() != MIDletProxy.FOREGROUND) {
                            try {
                                Scheduler.tasks().wait();
                            } catch (InterruptedException e) {
                                return;
                            }
                        }
                    }
                    System.out.println("  in front");
                    notifyDestroyed();
                }
            }.start();
        }
    }

    /** A display's own work that failed (an event loop's target) reaches the second listeners. */
    static void displayWorkFails() {
        DisplayListeners.addSecond(new DisplayListener() {
            public void displayEvent(Object o) {
                System.out.println("-- second listeners: " + o);
            }
        });
        new AmsEventHandle().notifyError(new IllegalStateException("display work"));
    }

    /**
     * A MIDlet whose threads fill the thread table: its further start fails with the
     * OutOfMemoryError; sent to the background, its pauseApp waits for a worker thread while the
     * table stays full, runs once its threads have ended, and it starts again and ends.
     */
    static void threadTableFull() {
        schedule(ThreadHog.class, false);
        System.out.println("  schedule ended");
    }

    public static class ThreadHog extends Driven {
        static final Object gate = new Object();
        static boolean open;

        void drive(MIDlet m) {
            awaitForeground(m);
            String refusal = fill();
            System.out.println("  in front, the table full: " + refusal);
            Scheduler.requestBackground();
            System.out.println("  background, the table full: " + stateWithin(m, MIDletProxy.PAUSED, 300));
            synchronized (gate) {
                open = true;
                gate.notifyAll();
            }
            System.out.println("  its threads ended: " + stateWithin(m, MIDletProxy.PAUSED, 10000));
            Scheduler.requestForeground();
            System.out.println("  foreground: " + stateWithin(m, MIDletProxy.FOREGROUND, 10000));
            m.notifyDestroyed();
        }

        /** Starts waiting threads until a start fails; answers the failure. */
        static String fill() {
            for (int i = 0; i < 1000; i++) {
                try {
                    new Thread() {
                        public void run() {
                            synchronized (gate) {
                                while (!open) {
                                    try {
                                        gate.wait();
                                    } catch (InterruptedException e) {
                                        return;
                                    }
                                }
                            }
                        }
                    }.start();
                } catch (Throwable e) {
                    return e.toString();
                }
            }
            return "no start failed";
        }
    }

    /** "reached" once m's task is in state s, else after millis the state it is in. */
    static String stateWithin(MIDlet m, int s, int millis) {
        long end = System.currentTimeMillis() + millis;
        synchronized (Scheduler.tasks()) {
            while (proxyOf(m).getState() != s) {
                long left = end - System.currentTimeMillis();
                if (left <= 0) {
                    return "stuck in state " + proxyOf(m).getState();
                }
                try {
                    Scheduler.tasks().wait(left);
                } catch (InterruptedException e) {
                    return "interrupted";
                }
            }
        }
        return "reached";
    }

    static MIDletProxy proxyOf(MIDlet m) {
        synchronized (Scheduler.tasks()) {
            for (int i = 0; i < Scheduler.tasks().count(); i++) {
                if (Scheduler.tasks().get(i).getMIDlet() == m) {
                    return Scheduler.tasks().get(i);
                }
            }
        }
        return null;
    }

    static void note(MIDlet m, String what) {
        String name = m.getClass().getName();
        int cut = Math.max(name.lastIndexOf('$'), name.lastIndexOf('.'));
        MIDletProxy.trace.addElement(name.substring(cut + 1) + " " + what);
    }

    /** Waits until no task's worker is in a call (the workers started so far have ended). */
    static void settle() {
        awaitWorkers(null);
    }

    /**
     * Waits until the worker of m's task (of every task when m is null) has ended its call and,
     * for m, the task is back to paused or gone; 20 s at most, so a fault shows in the trace
     * instead of a hang.
     */
    static void awaitWorkers(MIDlet m) {
        for (int waited = 0; waited < 20000; waited += 10) {
            boolean busy = false;
            synchronized (Scheduler.tasks()) {
                for (int i = 0; i < Scheduler.tasks().count(); i++) {
                    MIDletProxy p = Scheduler.tasks().get(i);
                    if (m == null || p.getMIDlet() == m) {
                        busy |= p.thread != null || (m != null && p.getState() != MIDletProxy.PAUSED);
                    }
                }
            }
            if (!busy) {
                return;
            }
            try {
                Thread.sleep(10);
            } catch (InterruptedException e) {
                return;
            }
        }
    }

    /** Ends the MIDlet from a thread of its own once the manager has taken the call back. */
    static void endLater(final MIDlet m) {
        new Thread() {
            public void run() {
                awaitWorkers(m);
                m.notifyDestroyed();
            }
        }.start();
    }

    /** Does nothing; stands for any MIDlet. */
    public static class Quiet extends MIDlet {
        protected void startApp() throws MIDletStateChangeException {
        }

        protected void pauseApp() {
        }

        protected void destroyApp(boolean unconditional) {
        }
    }

    /** Ends during startApp: removed at once, destroyApp never called. */
    public static class NotifyDuringStart extends Quiet {
        protected void startApp() {
            note(this, "startApp");
            notifyDestroyed();
            note(this, "after notifyDestroyed: state " + proxyOrState(this));
        }

        protected void destroyApp(boolean unconditional) {
            note(this, "destroyApp");
        }
    }

    static String proxyOrState(MIDlet m) {
        MIDletProxy p = proxyOf(m);
        return p == null ? "removed" : String.valueOf(p.getState());
    }

    /** A pause requested while startApp runs: served after it returns, never ACTIVE. */
    public static class PauseDuringStart extends Quiet {
        protected void startApp() {
            note(this, "startApp");
            note(this, "pause requested: " + proxyOf(this).setState(MIDletProxy.PAUSE_REQUESTED));
        }

        protected void pauseApp() {
            note(this, "pauseApp");
            endLater(this);
        }
    }

    /** Refuses to start: stays paused, no dialogue. */
    public static class StartRefuses extends Quiet {
        protected void startApp() throws MIDletStateChangeException {
            note(this, "startApp");
            endLater(this);
            throw new MIDletStateChangeException("not now");
        }
    }

    /** Fails in startApp: the error dialogue, then destroyApp(true). */
    public static class StartThrows extends Quiet {
        protected void startApp() {
            note(this, "startApp");
            throw new RuntimeException("boom");
        }

        protected void destroyApp(boolean unconditional) {
            note(this, "destroyApp(" + unconditional + ")");
        }
    }

    /**
     * A destroy requested while startApp runs, then startApp fails: the forced change to
     * DESTROY_REQUESTED is refused (the task is there already), and destroyApp must still run.
     */
    public static class DestroyDuringThrowingStart extends Quiet {
        protected void startApp() {
            note(this, "startApp");
            note(this, "destroy requested: " + proxyOf(this).setState(MIDletProxy.DESTROY_REQUESTED));
            throw new RuntimeException("late");
        }

        protected void destroyApp(boolean unconditional) {
            note(this, "destroyApp(" + unconditional + ")");
        }
    }

    /** A destroy requested while startApp runs a moment longer: destroyApp(true) once it has returned. */
    public static class DestroyDuringSlowStart extends Quiet {
        protected void startApp() {
            note(this, "startApp");
            note(this, "destroy requested: " + proxyOf(this).setState(MIDletProxy.DESTROY_REQUESTED));
            try {
                Thread.sleep(50);
            } catch (InterruptedException e) {
            }
            note(this, "startApp returns");
        }

        protected void destroyApp(boolean unconditional) {
            note(this, "destroyApp(" + unconditional + ")");
        }
    }

    /**
     * A destroy requested while startApp waits for what never comes (a server that does not
     * answer): after the grace, destroyApp(true) runs beside the waiting startApp and the task
     * ends. Here destroyApp releases startApp, which then returns to a task no longer its own;
     * without the grace it would wait its 20 s and the end would follow it.
     */
    public static class DestroyDuringBlockedStart extends Quiet {
        private final Object gate = new Object();
        private boolean released;
        private boolean waiting;

        protected void startApp() {
            note(this, "startApp");
            note(this, "destroy requested: " + proxyOf(this).setState(MIDletProxy.DESTROY_REQUESTED));
            synchronized (gate) {
                waiting = true;
                long end = System.currentTimeMillis() + 20000;
                for (long left = 20000; !released && left > 0; left = end - System.currentTimeMillis()) {
                    try {
                        gate.wait(left);
                    } catch (InterruptedException e) {
                        break;
                    }
                }
                waiting = false;
            }
        }

        protected void destroyApp(boolean unconditional) {
            synchronized (gate) {
                note(this, "destroyApp(" + unconditional + "), startApp still waiting: " + waiting);
                released = true;
                gate.notifyAll();
            }
        }
    }

    /** A third MIDlet of the schedule is refused without the spawn permission. */
    public static class Spawner extends Quiet {
        protected void startApp() {
            try {
                new Quiet();
                note(this, "third MIDlet accepted");
            } catch (SecurityException e) {
                note(this, "third MIDlet refused: " + e.getMessage());
            }
            notifyDestroyed();
        }
    }

    /** With the permission, six more MIDlets: the table of five grows by five. */
    public static class Grower extends Quiet {
        protected void startApp() {
            MIDlet[] more = new MIDlet[6];
            for (int i = 0; i < more.length; i++) {
                more[i] = new Quiet();
            }
            synchronized (Scheduler.tasks()) {
                note(this, "tasks " + Scheduler.tasks().count() + " in a table of " + Scheduler.tasks().capacity());
            }
            for (int i = 0; i < more.length; i++) {
                more[i].notifyDestroyed();
            }
            notifyDestroyed();
        }
    }
}

package com.mivo.vm;

/**
 * The event loop, its timers and the event dispatcher, driven pass by pass from main. It lives
 * in the loop's own package to reach the queue and the due-timer pass.
 */
public class EventLoopCheck {
    static StringBuffer log = new StringBuffer();

    static void note(String s) {
        log.append(s).append(' ');
    }

    static void flush(String title) {
        System.out.println(title + ": " + log.toString().trim());
        log.setLength(0);
    }

    static class Task implements EventLoopTask {
        final String name;
        EventLoop addOnRun;

        Task(String name) {
            this.name = name;
        }

        public void run() {
            note(name);
            if (addOnRun != null) {
                addOnRun.addTimer(new Task("D"), 10000, false);
                addOnRun = null;
            }
        }

        public void cancelled() {
            note(name + "-cancelled");
        }
    }

    static class Handle extends NativeEventQueueHandle {
        int refreshes;
        int waitAt;
        EventLoopTimer dueDuringPass;

        protected int keyCodeOfGameAction(int action) {
            return action == 107 ? -11 : 0;
        }

        protected void handleSwitchEvent() {
            note("switch");
        }

        protected void setScreenMode(int mode) {
            note("mode" + mode);
        }

        protected void dispatchMediaEvent(int source, int code, int value) {
            note("media(" + source + "," + code + "," + value + ")");
        }

        protected void shutdownMedia() {
            note("media-down");
        }

        protected void managerRequest(int request) {
            note("manager" + request);
        }

        protected void refreshForeground() {
            note("w" + ++refreshes);
            if (refreshes == waitAt) {
                // The timer falls due while the first ten words are handled.
                while (dueDuringPass.due - EventLoop.nowTicks() > 0) {
                }
            }
        }

        protected void notifyError(Throwable t) {
            note("error:" + t.getMessage());
        }
    }

    static String timers(EventLoop loop) {
        StringBuffer s = new StringBuffer();
        for (EventLoopTimer t = loop.timers; t != null; t = t.next) {
            s.append(((Task) t.task).name).append(' ');
        }
        return s.toString().trim();
    }

    public static void main(String[] args) {
        // Delays in ticks of 64 ms, at least one.
        int[] delays = {0, 63, 64, 127, 128, 640, 100};
        for (int i = 0; i < delays.length; i++) {
            note(delays[i] + "ms=" + new EventLoopTimer(null, delays[i], true).period);
        }
        try {
            new EventLoopTimer(null, -1, false);
        } catch (IllegalArgumentException e) {
            note("-1ms=IllegalArgumentException");
        }
        flush("ticks");

        // No handle installed and no foreground display: the word 89 fails and the loop goes on.
        EventLoop bare = new EventLoop();
        bare.handleEvent(0x59);
        bare.handleEvent(0x33);
        bare.handleEvent(0x44);
        note("held=" + bare.heldKey());
        bare.handleEvent(0x34);
        note("held=" + bare.heldKey());
        bare.handleEvent(0x61);
        note("pen=" + bare.isPenDown());
        bare.handleEvent(0x62);
        note("pen=" + bare.isPenDown());
        bare.handleEvent((0x41 << 4) | 12);
        note("held=" + bare.heldKey());
        flush("words");

        // The due-timer pass: due records fire, periodic ones stay re-armed, records added
        // meanwhile come after the kept ones.
        EventLoop loop = new EventLoop();
        Task a = new Task("A");
        a.addOnRun = loop;
        loop.addTimer(a, 0, false);
        loop.addTimer(new Task("B"), 10000, false);
        EventLoopTimer c = loop.addTimer(new Task("C"), 100, true);
        EventLoopTimerHandle cancelled = loop.scheduleTimer(new Task("X"), 0, false);
        note("list=" + timers(loop));
        int now = EventLoop.nowTicks();
        for (EventLoopTimer t = loop.timers; t != null; t = t.next) {
            if (!((Task) t.task).name.equals("B")) {
                t.due = now - 1;
            }
        }
        cancelled.cancel();
        loop.runDueTimers(now);
        note("list=" + timers(loop));
        note("nextDueIsC=" + (loop.nextDue == c.due));
        flush("timers");

        // Tick wrap: a timer due 5 ticks after a value near 2^31 is due 5 ticks later.
        EventLoopTimer wrap = new EventLoopTimer(new Task("W"), 0, false);
        wrap.due = 0x7FFFFFFE + 5;
        note("due=" + (wrap.due - 0x7FFFFFFE <= 0) + "," + (wrap.due - (0x7FFFFFFE + 5) <= 0));
        flush("wrap");

        // Twenty words at once: ten a pass; a timer that falls due meanwhile runs before the
        // second ten.
        Handle handle = new Handle();
        NativeEventQueueHandle.install(handle);
        EventLoop connected = new EventLoop();
        connected.addTimer(new Task("P"), 6400, true);  // keeps every wait bounded
        handle.dueDuringPass = connected.addTimer(new Task("T"), 128, false);
        handle.waitAt = 5;
        for (int i = 0; i < 20; i++) {
            connected.queue.put(0x59);
        }
        connected.loop(connected.queue);
        flush("pass");

        // Only the last target runs, and only while connected; connecting wakes the loop.
        connected.setTarget(new Runnable() {
            public void run() {
                note("first");
            }
        });
        connected.setTarget(new Runnable() {
            public void run() {
                note("second");
                throw new IllegalStateException("boom");
            }
        });
        connected.loop(connected.queue);
        note("|");
        connected.connect();
        connected.loop(connected.queue);
        flush("target");

        // The dispatcher: the switch key's release, screen modes, manager requests and media
        // events are its own; everything else reaches the connected loop; the word 6 ends it.
        EventDispatcher d = handle.getDispatcher();
        int[] words = {0x33, (-11 << 4) | 3, (-11 << 4) | 4, 0x69, 0x1069, 0x2069, 0x3069, 0x4069,
                       (3 << 28) | (2 << 24) | (5 << 4) | 8, 0x16, 0x39, 0x1039, 0x2039, 0x3039, 0x4039, 0x5039, 6, 0x44};
        handle.startDispatcher();
        for (int i = 0; i < words.length; i++) {
            d.post(words[i]);
        }
        try {
            Thread.sleep(300);
        } catch (InterruptedException e) {
        }
        StringBuffer forwarded = new StringBuffer();
        for (int w; (w = connected.queue.take()) != -1;) {
            forwarded.append(Integer.toHexString(w)).append(' ');
        }
        note("forwarded=" + forwarded.toString().trim());
        note("left=" + Integer.toHexString(EventDispatcher.vmEventQueue.take()));
        flush("dispatcher");

        // 255 words fit; the 256th is lost; the first 255 come out in order.
        EventQueue q = new EventQueue();
        for (int i = 0; i < 256; i++) {
            q.put(i);
        }
        int count = 0;
        boolean inOrder = true;
        for (int w; (w = q.take()) != -1; count++) {
            inOrder &= w == count;
        }
        note("kept=" + count + " inOrder=" + inOrder + " empty=" + q.take());
        q.put(1);
        note("waitWithWord=" + q.waitForEvent(1000));
        q.take();
        note("waitEmpty=" + q.waitForEvent(1000));  // the put into the empty queue signalled
        note("waitAgain=" + q.waitForEvent(1000));
        flush("queue");
        System.exit(0);
    }
}

package com.mivo.media;

import com.mivo.vm.VmThread;
import javax.microedition.media.Player;
import javax.microedition.media.PlayerListener;

/**
 * Stops its player when the media time reaches the stop time: a worker waits (holding the
 * timer's lock, released while waiting) until the time is near, then stops the player. Armed
 * by StopTimeControl; started and cancelled by the player's own events. Times in microseconds.
 */
final class StopTimeThread implements Runnable, PlayerListener {
    static final long TOLERANCE_US = 1000;
    static final long LATE_WARNING_MS = 1000;

    Thread worker;
    long stopTime;
    final CoreBasicPlayer player;
    boolean armed;

    StopTimeThread(CoreBasicPlayer player) {
        this.player = player;
        player.addListenerInternal(this);
    }

    boolean active() {
        if (!armed || player.getState() != Player.STARTED) {
            return false;
        }
        long d = player.getDuration();
        return d == -1 || stopTime < d;
    }

    boolean expired() {
        if (!active()) {
            return false;
        }
        long m = player.getMediaTime();
        return stopTime - m < TOLERANCE_US;
    }

    void arm(long t) {
        armed = true;
        stopTime = t;
        if (!startWaiting() && expired()) {
            fire();
        }
    }

    boolean startWaiting() {
        if (!active()) {
            return false;
        }
        synchronized (this) {
            if (worker == null) {
                worker = new Thread(this);
                // It serves the player: it keeps no program alive whose own threads ended.
                VmThread.markService(worker);
                worker.start();
            }
            notifyAll();
        }
        return true;
    }

    void cancel() {
        armed = false;
        synchronized (this) {
            notifyAll();
        }
    }

    void dispose() {
        cancel();
        player.removeListenerInternal(this);
    }

    public void playerUpdate(Player p, String event, Object data) {
        if (event == PlayerListener.STARTED) {
            startWaiting();
        } else if (event == PlayerListener.STOPPED || event == PlayerListener.END_OF_MEDIA
                || event == PlayerListener.CLOSED) {
            cancel();
        }
    }

    public void run() {
        synchronized (this) {
            try {
                while (armed) {
                    long m = player.getMediaTime();
                    if (stopTime - m >= TOLERANCE_US) {
                        long w = (stopTime - m) / 1000;
                        long t0 = System.currentTimeMillis();
                        try {
                            wait(w);
                        } catch (InterruptedException ignored) {
                            // straight to the expiry test
                        }
                        long late = System.currentTimeMillis() - t0 - w;
                        if (late >= LATE_WARNING_MS) {
                            System.out.println("WARNING: Thread was awaked too late: " + late);
                        }
                    }
                    if (expired()) {
                        fire();
                        return;
                    }
                    if (!active()) {
                        return;  // cancelled or stopped: the next start wakes a new worker
                    }
                }
            } finally {
                worker = null;
            }
        }
    }

    void fire() {
        if (armed) {
            player.stopTimeActioned();
        }
    }
}

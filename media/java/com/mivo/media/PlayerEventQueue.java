package com.mivo.media;

import java.util.Vector;

import javax.microedition.media.Player;

/**
 * Delivers the events of every player of the VM, in the order they were posted, on one thread
 * that lives while there is work (it ends after a second without events and is made again by the
 * next post). A listener that throws loses only its own call.
 */
public final class PlayerEventQueue implements Runnable {
    static final int IDLE_MS = 1000;

    private static PlayerEventQueue instance;

    Thread thread;
    final Vector queue = new Vector(20);

    public static synchronized PlayerEventQueue getInstance() {
        if (instance == null) {
            instance = new PlayerEventQueue();
        }
        return instance;
    }

    void enqueue(PlayerEvent e) {
        synchronized (queue) {
            queue.addElement(e);
            if (thread != null) {
                queue.notify();
                return;
            }
            try {
                thread = new Thread(this);
                thread.start();
            } catch (OutOfMemoryError oom) {
                thread = null;
                queue.removeElement(e);
                throw oom;
            }
        }
    }

    public void run() {
        for (;;) {
            PlayerEvent e;
            synchronized (queue) {
                try {
                    if (queue.isEmpty()) {
                        queue.wait(IDLE_MS);
                    }
                } catch (InterruptedException ignored) {
                    continue;
                }
                if (queue.isEmpty()) {
                    thread = null;
                    return;
                }
                e = (PlayerEvent) queue.elementAt(0);
                queue.removeElementAt(0);
            }
            if (e.player instanceof Player) {
                try {
                    e.listener.playerUpdate((Player) e.player, e.event, e.data);
                } catch (Throwable ignored) {
                    // the next event goes on
                }
            }
        }
    }
}

package com.mivo.midp.lcdui;

import com.mivo.util.Log;
import com.mivo.util.UnsyncVector;

/**
 * The two lists through which the user-interface library reports failures of application code:
 * the first gets every Throwable an application callback threw, the second every Throwable of a
 * display's own work (its worker on the event loop). The application manager adds its listeners
 * once at start-up. Every method holds the class lock.
 */
public final class DisplayListeners {
    private static final UnsyncVector firstListeners = new UnsyncVector(10, 0);
    private static final UnsyncVector secondListeners = new UnsyncVector(10, 0);

    private DisplayListeners() {
    }

    public static synchronized void addFirst(DisplayListener l) {
        firstListeners.addElement(l);
    }

    public static synchronized void addSecond(DisplayListener l) {
        secondListeners.addElement(l);
    }

    /** A callback of the application threw o: logged, then told to the listeners. */
    public static synchronized void notifyFirst(Object o) {
        if (o instanceof Throwable) {
            Log.uncaught("Uncaught exception in a MIDlet callback:", (Throwable) o);
        }
        notifyAll(firstListeners, o);
    }

    public static synchronized void notifySecond(Object o) {
        notifyAll(secondListeners, o);
    }

    private static void notifyAll(UnsyncVector list, Object o) {
        for (int i = 0; i < list.size(); i++) {
            ((DisplayListener) list.elementAt(i)).displayEvent(o);
        }
    }
}

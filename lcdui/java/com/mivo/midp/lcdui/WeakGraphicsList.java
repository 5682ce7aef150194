package com.mivo.midp.lcdui;

import java.lang.ref.WeakReference;
import java.util.Vector;

/**
 * Weak references to objects (the Graphics a RotatingImagePair handed out), in order. Whenever the
 * list reaches its threshold the entries the collector has cleared go, and the threshold becomes
 * twice what is left (at least FIRST_THRESHOLD): it doubles while every entry lives, and comes
 * back down after a collection. No collection is forced: a game that asks for a Graphics every
 * frame would otherwise collect every few seconds.
 */
final class WeakGraphicsList {
    static final int FIRST_THRESHOLD = 128;
    private final Vector refs = new Vector(10);
    private int threshold = FIRST_THRESHOLD;

    void add(Object o) {
        refs.addElement(new WeakReference(o));
        if (refs.size() >= threshold) {
            for (int i = refs.size() - 1; i >= 0; i--) {
                if (get(i) == null) {
                    refs.removeElementAt(i);
                }
            }
            threshold = Math.max(FIRST_THRESHOLD, 2 * refs.size());
        }
    }

    /** The referent of entry i; null once it was collected. */
    Object get(int i) {
        return ((WeakReference) refs.elementAt(i)).get();
    }

    void remove(int i) {
        refs.removeElementAt(i);
    }

    int size() {
        return refs.size();
    }

    /** The size at which the list next drops its cleared entries. */
    int threshold() {
        return threshold;
    }
}

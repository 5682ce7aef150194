package com.mivo.midp.lcdui;

import java.lang.ref.WeakReference;
import java.util.Vector;

/** Weak references to objects (the Graphics a RotatingImagePair handed out), in order. */
final class WeakGraphicsList {
    private final Vector refs = new Vector(10);

    void add(Object o) {
        refs.addElement(new WeakReference(o));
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
}

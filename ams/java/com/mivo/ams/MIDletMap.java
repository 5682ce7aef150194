package com.mivo.ams;

import com.mivo.vm.MidletContext;
import com.mivo.vm.ThreadScheduler;
import javax.microedition.midlet.MIDlet;

/**
 * The MIDlet context the run-time keeps in each thread (a new thread starts with its creator's),
 * so that code running on a thread finds its MIDlet and Display. Written by the MIDlet
 * constructor and the Display only; not locked.
 */
public class MIDletMap implements MidletContext {
    /** The application manager's own context, made by its entry (see Main). */
    private static MIDletMap amsMap;

    public MIDlet midlet;
    public Object display;
    /** Bit 0: trusted (may end the VM). */
    public int trustFlags;

    public MIDletMap(boolean trusted) {
        trustFlags = trusted ? TRUST_EXIT : 0;
    }

    public void setTrustFlag(int mask, boolean on) {
        if (on) {
            trustFlags |= mask;
        } else {
            trustFlags &= ~mask;
        }
    }

    public int getTrustFlags() {
        return trustFlags;
    }

    public Object getDisplay() {
        return display;
    }

    public void setDisplay(Object display) {
        this.display = display;
    }

    /** The current thread's context, or null (a thread of the system's own). */
    public static MIDletMap current() {
        Object context = ThreadScheduler.getThreadContext();
        return context instanceof MIDletMap ? (MIDletMap) context : null;
    }

    public static void setCurrent(MIDletMap map) {
        ThreadScheduler.setThreadContext(map);
    }

    public static MIDletMap amsMap() {
        return amsMap;
    }

    static void setAmsMap(MIDletMap map) {
        amsMap = map;
    }

    public String toString() {
        return "MIDletMap[midlet: " + midlet + ", disp: " + display + ", trustflags: " + trustFlags + "]";
    }
}

package com.mivo.vm;

/**
 * Implemented by the application manager's per-MIDlet record, which it installs as the
 * application context of each MIDlet thread. System.exit asks it for the trust flags; the
 * user-interface library keeps in it the Display that getDisplay gave the context's MIDlets, so
 * the binding lives exactly as long as the MIDlets that use it.
 */
public interface MidletContext {
    /** Bit 0 set: the MIDlet may end the VM. */
    int TRUST_EXIT = 1;

    int getTrustFlags();

    /** The Display bound to this context, or null before the first getDisplay. */
    Object getDisplay();

    void setDisplay(Object display);
}

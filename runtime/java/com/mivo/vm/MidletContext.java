package com.mivo.vm;

/**
 * Implemented by the application manager's per-MIDlet record, which it installs as the
 * application context of each MIDlet thread. System.exit asks it for the trust flags.
 */
public interface MidletContext {
    /** Bit 0 set: the MIDlet may end the VM. */
    int TRUST_EXIT = 1;

    int getTrustFlags();
}

package com.mivo.midp.midlet;

import javax.microedition.midlet.MIDlet;
import javax.microedition.midlet.MIDletStateChangeException;

/** The protected life-cycle operations of a MIDlet, as the MIDlet package hands them over. */
public interface MIDletLifecycle {
    void startApp(MIDlet m) throws MIDletStateChangeException;

    void pauseApp(MIDlet m);

    void destroyApp(MIDlet m, boolean unconditional) throws MIDletStateChangeException;
}

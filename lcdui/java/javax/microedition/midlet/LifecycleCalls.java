package javax.microedition.midlet;

import com.mivo.midp.midlet.MIDletLifecycle;

/**
 * The application manager's way to the protected life-cycle operations of a MIDlet: the manager
 * lives in another package, so MIDlet hands it this caller once (see MIDlet's initialiser).
 */
final class LifecycleCalls implements MIDletLifecycle {
    public void startApp(MIDlet m) throws MIDletStateChangeException {
        m.startApp();
    }

    public void pauseApp(MIDlet m) {
        m.pauseApp();
    }

    public void destroyApp(MIDlet m, boolean unconditional) throws MIDletStateChangeException {
        m.destroyApp(unconditional);
    }
}

package javax.microedition.midlet;

import com.mivo.midp.midlet.MIDletAccess;
import com.mivo.midp.midlet.MIDletTask;
import javax.microedition.io.ConnectionNotFoundException;

/**
 * The base class of every application, and of the application manager's own screens. The
 * constructor has the application manager (MIDletAccess) bind the new MIDlet to a MIDlet
 * context, to its Display and to a new scheduler task, which drives startApp, pauseApp and
 * destroyApp on worker threads.
 */
public abstract class MIDlet {
    static {
        MIDletAccess.setLifecycle(new LifecycleCalls());
    }

    private final MIDletTask task;

    protected MIDlet() {
        task = MIDletAccess.manager().bind(this);
    }

    protected abstract void startApp() throws MIDletStateChangeException;

    protected abstract void pauseApp();

    protected abstract void destroyApp(boolean unconditional) throws MIDletStateChangeException;

    /** The task ends at once; destroyApp is not called. */
    public final void notifyDestroyed() {
        task.notifyDestroyed();
    }

    /** The task asks to be paused. */
    public final void notifyPaused() {
        task.notifyPaused();
    }

    /** The attribute of the scheduled suite, or null. */
    public final String getAppProperty(String key) {
        if (task == null) {
            throw new NullPointerException();
        }
        return MIDletAccess.manager().getAppProperty(key);
    }

    /** The task asks to be started again. */
    public final void resumeRequest() {
        task.resumeRequest();
    }

    public final boolean platformRequest(String URL) throws ConnectionNotFoundException {
        return MIDletAccess.manager().platformRequest(URL);
    }

    /** 1 allowed, 0 denied, -1 the user would be asked. */
    public final int checkPermission(String permission) {
        return MIDletAccess.manager().checkPermission(permission);
    }
}

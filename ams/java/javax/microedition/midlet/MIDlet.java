package javax.microedition.midlet;

import com.mivo.ams.DisplayPort;
import com.mivo.ams.MIDletMap;
import com.mivo.ams.MIDletProxy;
import com.mivo.ams.Scheduler;
import javax.microedition.io.ConnectionNotFoundException;

/**
 * The base class of every application, and of the application manager's own screens. The
 * constructor binds the new MIDlet to a MIDlet context (the thread's MIDletMap), to its Display
 * and to a new scheduler task, which drives startApp, pauseApp and destroyApp on worker threads.
 */
public abstract class MIDlet {
    static {
        MIDletProxy.setLifecycle(new LifecycleCalls());
    }

    private MIDletProxy proxy;
    private Object display;
    /** True only while the constructor creates the proxy. */
    private boolean constructing;

    protected MIDlet() {
        MIDletMap map = MIDletMap.current();
        if (map == null || map == MIDletMap.amsMap() || Scheduler.isDialogue(this)) {
            // The application manager's own MIDlets and every error dialogue get a context of
            // their own; a suite's MIDlet created on a suite thread shares its creator's.
            map = new MIDletMap(true);
            MIDletMap.setCurrent(map);
        }
        if (map.midlet == null) {
            map.midlet = this;
        }
        display = DisplayPort.get().displayOf(this);
        constructing = true;
        try {
            proxy = new MIDletProxy(this, display);
        } finally {
            constructing = false;
        }
    }

    protected abstract void startApp() throws MIDletStateChangeException;

    protected abstract void pauseApp();

    protected abstract void destroyApp(boolean unconditional) throws MIDletStateChangeException;

    /** The task ends at once; destroyApp is not called. */
    public final void notifyDestroyed() {
        proxy.notifyDestroyed();
    }

    /** The task asks to be paused. */
    public final void notifyPaused() {
        proxy.notifyPaused();
    }

    /** The attribute of the scheduled suite, or null. */
    public final String getAppProperty(String key) {
        if (proxy == null) {
            throw new NullPointerException();
        }
        return Scheduler.getAppProperty(key);
    }

    /** The task asks to be started again. */
    public final void resumeRequest() {
        proxy.resumeRequest();
    }

    public final boolean platformRequest(String URL) throws ConnectionNotFoundException {
        return Scheduler.platformRequest(URL);
    }

    /** 1 allowed, 0 denied, -1 the user would be asked. */
    public final int checkPermission(String permission) {
        return Scheduler.checkMidletPermission(permission);
    }
}

package com.mivo.midp.midlet;

import javax.microedition.io.ConnectionNotFoundException;
import javax.microedition.midlet.MIDlet;

/** The application manager as the MIDlet class reaches it (installed through MIDletAccess). */
public interface MIDletManager {
    /**
     * Binds a MIDlet being constructed to its MIDlet context, its Display and a new task of the
     * scheduler; SecurityException when the suite may not make another MIDlet.
     */
    MIDletTask bind(MIDlet midlet);

    /** The attribute of the scheduled suite, or null. */
    String getAppProperty(String key);

    /** True when the MIDlet must exit before the request is served. */
    boolean platformRequest(String url) throws ConnectionNotFoundException;

    /** 1 allowed, 0 denied, -1 the user would be asked. */
    int checkPermission(String permission);
}

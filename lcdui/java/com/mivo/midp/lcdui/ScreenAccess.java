package com.mivo.midp.lcdui;

import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.List;

/**
 * What the system's own screens reach of lcdui beyond the public API: the focus listener of a
 * List and the silent changes of a screen's commands. javax.microedition.lcdui installs the one
 * instance when List is initialised.
 */
public abstract class ScreenAccess {
    private static ScreenAccess instance;

    public static synchronized void install(ScreenAccess a) {
        if (instance == null) {
            instance = a;
        }
    }

    public static synchronized ScreenAccess get() {
        return instance;
    }

    public abstract void setListFocusListener(List list, ListFocusListener l);

    /** Adds the commands not yet present without telling the peer; true when one was added. */
    public abstract boolean addCommands(Displayable d, Command[] commands);

    /** Removes the commands present without telling the peer; true when one was removed. */
    public abstract boolean removeCommands(Displayable d, Command[] commands);

    /** Hands the screen's whole command set to its peer once. */
    public abstract void refreshCommands(Displayable d);
}

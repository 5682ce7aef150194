package com.mivo.ams;

import com.mivo.i18n.I18N;
import javax.microedition.lcdui.Command;

/** Commands of the manager's screens, their labels looked up by text id. */
public final class AmsCommands {
    private AmsCommands() {
    }

    /** A command with the long label of labelId and the short label of shortId. */
    public static Command of(int labelId, int shortId, int type, int priority) {
        return new Command(I18N.getString(shortId), I18N.getString(labelId), type, priority);
    }
}

package javax.microedition.lcdui;

import com.mivo.midp.lcdui.ListFocusListener;
import com.mivo.midp.lcdui.ScreenAccess;

/** The system screens' view of lcdui (com.mivo.midp.lcdui.ScreenAccess). */
final class ScreenAccessImpl extends ScreenAccess {
    public void setListFocusListener(List list, ListFocusListener l) {
        synchronized (Display.lcduiLock) {
            list.setListFocusListener(l);
        }
    }

    public boolean addCommands(Displayable d, Command[] commands) {
        return d.addCommands(commands);
    }

    public boolean removeCommands(Displayable d, Command[] commands) {
        return d.removeCommands(commands);
    }

    public void refreshCommands(Displayable d) {
        d.notifyCommandsChanged();
    }
}

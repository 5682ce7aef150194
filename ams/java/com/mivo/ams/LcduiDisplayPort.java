package com.mivo.ams;

import com.mivo.midp.lcdui.DisplayAccess;
import javax.microedition.midlet.MIDlet;

/**
 * The scheduler's Displays as the user-interface library makes them: a Display per MIDlet
 * context (created just before the context's first MIDlet, so the MIDlet's constructor finds it
 * as the current one), foreground switches and event loops through DisplayAccess. The manager's
 * own screens are not drawn yet, so they keep the console behaviour of the base port.
 */
final class LcduiDisplayPort extends DisplayPort {
    private final DisplayAccess displays;

    LcduiDisplayPort(DisplayAccess displays) {
        this.displays = displays;
    }

    public Object displayOf(MIDlet m) {
        return displays.currentDisplay();
    }

    public Object createDisplay(String owner) {
        return displays.createDisplay(owner, 0);
    }

    public void switchForeground(Object from, Object to) {
        displays.switchForeground(from, to);
    }

    public void spawn(Object display, boolean start) {
        if (display != null) {
            displays.spawn(display, start);
        }
    }

    public void requestScreenRotation(Object display, int state) {
        if (display != null) {
            displays.requestScreenRotation(display);
        }
    }
}

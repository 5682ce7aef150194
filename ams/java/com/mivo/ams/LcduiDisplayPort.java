package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.i18n.TextIds;
import com.mivo.midp.lcdui.DisplayAccess;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.Display;
import javax.microedition.midlet.MIDlet;

/**
 * The scheduler's Displays as the user-interface library makes them: a Display per MIDlet
 * context (created just before the context's first MIDlet, so the MIDlet's constructor finds it
 * as the current one), foreground switches and event loops through DisplayAccess; and the
 * manager's own screens drawn with the library's screens.
 */
final class LcduiDisplayPort extends DisplayPort {
    /** The splash's background. */
    private static final int SPLASH_BACKGROUND = 0x00FFFFFF;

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

    public boolean showErrorAlert(Dialogue dialogue, String title, String text) {
        Alert alert = new Alert(title, text, null, AlertType.ERROR);
        alert.setTimeout(Alert.FOREVER);
        alert.addCommand(new Command(I18N.getString(TextIds.OK_LONG), I18N.getString(TextIds.OK), Command.OK, 1));
        alert.setCommandListener(dialogue);
        Display.getDisplay(dialogue).setCurrent(alert);
        return true;
    }

    public Object showSplash(TaskManager manager, int code, Object waiter) {
        Display display = (Display) manager.getManagerDisplay();
        if (display == null) {
            return null;
        }
        SplashCanvas splash = new SplashCanvas(AmsEnvironment.splashImage(code), TaskManager.SPLASH_TIMEOUT_MS,
            display, null, AmsEnvironment.splashFlagB(code), SPLASH_BACKGROUND, waiter == null ? manager : null,
            waiter);
        splash.setKeySequence(TaskManager.SPLASH_KEYS, new SettingsSaver());
        SplashCanvas.reportShown(true);
        display.setCurrent(splash);
        return splash;
    }

    public boolean isSplashDismissed(Object splash) {
        return ((SplashCanvas) splash).isDismissed();
    }

    public void dismissSplash(Object splash) {
        ((SplashCanvas) splash).dismiss();
    }

    public void requestScreenRotation(Object display, int state) {
        if (display != null) {
            displays.requestScreenRotation(display);
        }
    }
}

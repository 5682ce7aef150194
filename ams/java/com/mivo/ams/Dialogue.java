package com.mivo.ams;

import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Displayable;
import javax.microedition.midlet.MIDlet;

/**
 * The one-screen MIDlet that reports a suite or MIDlet that failed: an error alert that the user
 * dismisses with its command, which ends the dialogue. The text also goes to the console, so a
 * headless run says why. Without a user interface the dialogue ends at once, so a schedule does
 * not wait for a key that never comes.
 */
public final class Dialogue extends MIDlet implements CommandListener {
    private final String title;
    private final String text;

    private Dialogue(String title, String text) {
        this.title = title;
        this.text = text;
    }

    /** Shows the alert as a MIDlet task of its own; a null text gives NullPointerException. */
    public static void show(String title, String text) {
        if (text == null) {
            throw new NullPointerException();
        }
        MIDletMap remembered = MIDletMap.current();
        DisplayPort.get().createDisplay("com.mivo.ams.Dialogue");
        try {
            new Dialogue(title, text);
        } finally {
            MIDletMap.setCurrent(remembered);
        }
    }

    protected void startApp() {
        System.out.println(title + ": " + text);
        if (!DisplayPort.get().showErrorAlert(this, title, text)) {
            notifyDestroyed();
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    /** The alert's command (any): the dialogue ends. */
    public void commandAction(Command c, Displayable d) {
        notifyDestroyed();
    }
}

package com.mivo.ams;

import javax.microedition.midlet.MIDlet;

/**
 * The one-screen MIDlet that reports a suite or MIDlet that failed: an error alert that the
 * user dismisses. Without a user interface the alert goes to the console and the dialogue ends
 * at once, so a headless schedule does not wait for a key that never comes.
 */
public final class Dialogue extends MIDlet {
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
        if (!DisplayPort.get().showErrorAlert(this, title, text)) {
            notifyDestroyed();
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    /** The alert's command: the dialogue ends. */
    public void dismissed() {
        notifyDestroyed();
    }
}

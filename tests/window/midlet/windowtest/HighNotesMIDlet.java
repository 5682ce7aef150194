package windowtest;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.media.Manager;
import javax.microedition.midlet.MIDlet;

/**
 * Plays the highest note a tone can have, MIDI 127 (12544 Hz), for 1.5 s at full volume, then
 * ends: the window must sound it at that pitch, not folded back below half of a lower mixing rate.
 */
public class HighNotesMIDlet extends MIDlet implements Runnable {
    protected void startApp() {
        Display.getDisplay(this).setCurrent(new Form("High notes"));
        new Thread(this).start();
    }

    public void run() {
        try {
            Thread.sleep(500);
            Manager.playTone(127, 1500, 100);
            Thread.sleep(2000);
            System.out.println("note played");
        } catch (Exception e) {
            System.out.println("note failed: " + e);
        }
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

package windowtest;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.media.Manager;
import javax.microedition.midlet.MIDlet;

/** Plays two tones at once (A4 and E5, 400 ms, half volume each), then ends. */
public class TogetherMIDlet extends MIDlet implements Runnable {
    protected void startApp() {
        Display.getDisplay(this).setCurrent(new Form("Together"));
        new Thread(this).start();
    }

    public void run() {
        try {
            Thread.sleep(500);
            Manager.playTone(69, 400, 50);
            Manager.playTone(76, 400, 50);
            Thread.sleep(1500);
            System.out.println("tones played");
        } catch (Exception e) {
            System.out.println("tones failed: " + e);
        }
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

package windowtest;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.media.Manager;
import javax.microedition.midlet.MIDlet;

/**
 * Plays two tones at once, half volume each: A4 for 3 s and, while it sounds, E5 for 400 ms; then
 * ends. The long first tone lets the two overlap however late a busy machine starts the second.
 */
public class TogetherMIDlet extends MIDlet implements Runnable {
    protected void startApp() {
        Display.getDisplay(this).setCurrent(new Form("Together"));
        new Thread(this).start();
    }

    public void run() {
        try {
            Thread.sleep(500);
            Manager.playTone(69, 3000, 50);
            Manager.playTone(76, 400, 50);
            Thread.sleep(3500);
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

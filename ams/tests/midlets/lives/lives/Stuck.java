package lives;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;

/**
 * A call that never returns, as one waiting for a server that does not answer: startApp
 * (StuckInStart), pauseApp (StuckInPause) or paint (StuckInPaint) waits for good. The host's exit
 * and the user's end must still reach destroyApp and end the run without the host stopping the
 * VM by force.
 */
public abstract class Stuck extends MIDlet {
    private final Object never = new Object();

    protected void startApp() {
        System.out.println("startApp");
        Display.getDisplay(this).setCurrent(new Form("Stuck"));
    }

    protected void pauseApp() {
        System.out.println("pauseApp");
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp " + unconditional);
    }

    void waitForGood() {
        synchronized (never) {
            while (true) {
                try {
                    never.wait();
                } catch (InterruptedException e) {
                    // Still waiting.
                }
            }
        }
    }
}

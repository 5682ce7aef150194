package lives;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;

/**
 * Pauses itself from a thread (notifyPaused) and asks to be started again (resumeRequest): the
 * manager starts it a second time, its screen back; the second start ends it.
 */
public class PauseResume extends MIDlet {
    private int starts;

    protected void startApp() {
        starts++;
        System.out.println("startApp " + starts);
        if (starts == 2) {
            System.out.println("shown: " + Display.getDisplay(this).getCurrent().getTitle());
            notifyDestroyed();
            return;
        }
        Display.getDisplay(this).setCurrent(new Form("Paused once"));
        new Thread() {
            public void run() {
                notifyPaused();
                System.out.println("notifyPaused");
                try {
                    Thread.sleep(200);
                } catch (InterruptedException e) {
                    // ask now
                }
                resumeRequest();
                System.out.println("resumeRequest");
            }
        }.start();
    }

    protected void pauseApp() {
        System.out.println("pauseApp");
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp " + unconditional);
    }
}

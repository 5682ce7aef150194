package lives;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;

/**
 * Pauses itself, then a thread of its own asks a permission question while its Display is
 * behind the screen: the task manager shows it; once the user picks the MIDlet in the task list
 * it starts again.
 */
public class PausedAsk extends MIDlet {
    private int starts;

    protected void startApp() {
        starts++;
        System.out.println("startApp " + starts);
        if (starts > 1) {
            return;
        }
        Display.getDisplay(this).setCurrent(new Form("Lives"));
        new Thread() {
            public void run() {
                notifyPaused();
                Saver.save("pausedThread");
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

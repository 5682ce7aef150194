package lives;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;

/**
 * Pauses itself from a thread and then sets a screen while paused: the manager's task list comes
 * (nothing is started), and once the user picks the MIDlet its start shows the screen it set.
 */
public class PausedSetCurrent extends MIDlet {
    private int starts;

    protected void startApp() {
        starts++;
        System.out.println("startApp " + starts);
        final Display display = Display.getDisplay(this);
        if (starts > 1) {
            System.out.println("current: " + display.getCurrent().getTitle());
            return;
        }
        display.setCurrent(new Form("First"));
        new Thread() {
            public void run() {
                notifyPaused();
                display.setCurrent(new Form("Set while paused"));
                System.out.println("set while paused");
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

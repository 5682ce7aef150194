package mivotest;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;
import javax.microedition.midlet.MIDletStateChangeException;

/**
 * A MIDlet that refuses its first start (MIDletStateChangeException, as one does that waits for a
 * resource) and asks to be started again from a thread of its own; it reaches its Display only
 * in the second startApp. By then the task manager's screen has been in front: the Display must
 * still be the MIDlet's own (nothing current, then only what it set), never the manager's list.
 */
public class RefusedStartMIDlet extends MIDlet {
    private int starts;

    protected void startApp() throws MIDletStateChangeException {
        starts++;
        System.out.println("startApp " + starts);
        if (starts == 1) {
            new Thread() {
                public void run() {
                    pause(500);
                    System.out.println("resumeRequest");
                    resumeRequest();
                }
            }.start();
            throw new MIDletStateChangeException("not yet");
        }
        final Display display = Display.getDisplay(this);
        System.out.println("current: " + name(display.getCurrent()));
        display.setCurrent(new Form("Mine"));
        System.out.println("after setCurrent: " + name(display.getCurrent()));
        display.setCurrent(null);
        System.out.println("after setCurrent(null): " + name(display.getCurrent()));
        new Thread() {
            public void run() {
                pause(500);
                System.out.println("same Display: " + (Display.getDisplay(RefusedStartMIDlet.this) == display));
                System.out.println("later: " + name(display.getCurrent()));
                notifyDestroyed();
            }
        }.start();
    }

    static String name(Displayable d) {
        return d == null ? "null" : d.getClass().getName() + " " + d.getTitle();
    }

    static void pause(int ms) {
        try {
            Thread.sleep(ms);
        } catch (InterruptedException e) {
            // go on
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp");
    }
}

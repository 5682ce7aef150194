package mivotest;

import javax.microedition.midlet.MIDlet;

/**
 * A MIDlet that ends itself in its constructor, as one does that finds the phone unfit for it:
 * it is never started, its destroyApp is not called, and the run ends as after any MIDlet that
 * ends (status 0), not as a start that failed.
 */
public class EndsInConstructorMIDlet extends MIDlet {
    public EndsInConstructorMIDlet() {
        System.out.println("constructor");
        notifyDestroyed();
        notifyDestroyed();
        System.out.println("ended");
    }

    protected void startApp() {
        System.out.println("startApp");
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp");
    }
}

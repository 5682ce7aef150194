package lives;

import javax.microedition.midlet.MIDlet;

/** Ends itself in its constructor: never started, never destroyed, and the run a success. */
public class EndsInConstructor extends MIDlet {
    public EndsInConstructor() {
        System.out.println("constructor");
        notifyDestroyed();
    }

    protected void startApp() {
        System.out.println("startApp");
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp " + unconditional);
    }
}

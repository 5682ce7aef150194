package push;

import javax.microedition.midlet.MIDlet;

/** Waits to be ended (by a push start of another MIDlet). */
public class Idle extends MIDlet {
    protected void startApp() {
        System.out.println("Idle waits");
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("Idle ends");
    }
}

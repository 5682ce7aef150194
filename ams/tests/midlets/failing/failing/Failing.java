package failing;

import javax.microedition.midlet.MIDlet;

/**
 * Says its description (a manifest value wrapped onto a continuation line) and then fails in
 * startApp, so the application manager shows its error dialogue.
 */
public class Failing extends MIDlet {
    protected void startApp() {
        System.out.println("Described as: " + getAppProperty("MIDlet-Description"));
        throw new RuntimeException("as asked");
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

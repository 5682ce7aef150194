package twins;

import javax.microedition.midlet.MIDlet;

/** One of two MIDlets of a suite that runs once. */
public class First extends MIDlet {
    protected void startApp() {
        System.out.println("First of " + getAppProperty("MIDlet-Name") + " runs once: " + getAppProperty("APP-Run-Once"));
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

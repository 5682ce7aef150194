package twins;

import javax.microedition.midlet.MIDlet;

/** One of two MIDlets of a suite that runs once. */
public class Second extends MIDlet {
    protected void startApp() {
        System.out.println("Second of " + getAppProperty("MIDlet-Name") + " runs once: " + getAppProperty("APP-Run-Once"));
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

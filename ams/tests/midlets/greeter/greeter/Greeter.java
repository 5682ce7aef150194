package greeter;

import javax.microedition.midlet.MIDlet;

/** Says hello and ends at once, so the application manager comes back after it. */
public class Greeter extends MIDlet {
    protected void startApp() {
        System.out.println(getAppProperty("MIDlet-Name") + " " + getAppProperty("MIDlet-Version") + " ran");
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

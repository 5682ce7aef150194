package hello;

import javax.microedition.midlet.MIDlet;

/** The smallest suite: says hello with its suite's name and ends. */
public class HelloMIDlet extends MIDlet {
    protected void startApp() {
        System.out.println("Hello from " + getAppProperty("MIDlet-Name") + " " + getAppProperty("MIDlet-Version"));
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

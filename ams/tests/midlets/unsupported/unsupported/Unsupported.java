package unsupported;

import javax.microedition.midlet.MIDlet;

/** Cannot start: it implements an interface of a vendor's API the device lacks. */
public class Unsupported extends MIDlet implements com.vendor.Listener {
    public void vendorEvent() {
    }

    protected void startApp() {
        System.out.println("started, which it cannot");
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

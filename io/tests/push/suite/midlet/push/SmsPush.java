package push;

import javax.microedition.io.PushRegistry;
import javax.microedition.midlet.MIDlet;

/** Registers push.Woken for SMS to port 5000 from +1555 numbers and waits to be ended by the push. */
public class SmsPush extends MIDlet {
    protected void startApp() {
        try {
            PushRegistry.registerConnection("sms://:5000", "push.Woken", "+1555*");
            System.out.println("registered sms");
        } catch (Exception e) {
            System.out.println("registration failed: " + e);
            notifyDestroyed();
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("SmsPush ends");
    }
}

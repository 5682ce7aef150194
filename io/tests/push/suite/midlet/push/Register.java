package push;

import javax.microedition.io.PushRegistry;
import javax.microedition.midlet.MIDlet;

/**
 * Registers push.Woken for two server sockets (ports from the properties push.good and push.bad;
 * only 127.0.0.* may start it through the first, only 10.* through the second) and waits to be
 * ended by the push.
 */
public class Register extends MIDlet {
    protected void startApp() {
        try {
            PushRegistry.registerConnection("socket://:" + System.getProperty("push.good"), "push.Woken", "127.0.0.*");
            PushRegistry.registerConnection("socket://:" + System.getProperty("push.bad"), "push.Woken", "10.*");
            System.out.println("registered " + PushRegistry.listConnections(false).length + " connections");
        } catch (Exception e) {
            System.out.println("registration failed: " + e);
            notifyDestroyed();
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("Register ends");
    }
}

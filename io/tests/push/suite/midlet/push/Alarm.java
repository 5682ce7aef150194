package push;

import javax.microedition.io.PushRegistry;
import javax.microedition.midlet.MIDlet;

/** Sets push.Woken's alarm two seconds ahead and waits to be ended by it. */
public class Alarm extends MIDlet {
    protected void startApp() {
        try {
            long previous = PushRegistry.registerAlarm("push.Woken", System.currentTimeMillis() + 2000);
            System.out.println("alarm set, previous " + previous);
        } catch (Exception e) {
            System.out.println("alarm failed: " + e);
            notifyDestroyed();
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("Alarm ends");
    }
}

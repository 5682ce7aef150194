package push;

import javax.microedition.io.PushRegistry;
import javax.microedition.midlet.MIDlet;

/** Started by the push registry: says which of its connections has input waiting, and ends. */
public class Woken extends MIDlet {
    protected void startApp() {
        String[] waiting = PushRegistry.listConnections(true);
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < waiting.length; i++) {
            b.append(' ').append(waiting[i]);
        }
        System.out.println("Woken, input waiting on" + (waiting.length == 0 ? " none" : b.toString()));
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

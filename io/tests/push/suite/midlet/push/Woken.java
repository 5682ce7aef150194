package push;

import javax.microedition.io.Connector;
import javax.microedition.io.PushRegistry;
import javax.microedition.midlet.MIDlet;
import javax.wireless.messaging.MessageConnection;
import javax.wireless.messaging.TextMessage;

/**
 * Started by the push registry: says which of its connections has input waiting, reads the
 * message of an SMS one, and ends.
 */
public class Woken extends MIDlet {
    protected void startApp() {
        String[] waiting = PushRegistry.listConnections(true);
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < waiting.length; i++) {
            b.append(' ').append(waiting[i]);
        }
        System.out.println("Woken, input waiting on" + (waiting.length == 0 ? " none" : b.toString()));
        for (int i = 0; i < waiting.length; i++) {
            if (waiting[i].startsWith("sms://")) {
                receive(waiting[i]);
            }
        }
        notifyDestroyed();
    }

    private static void receive(String connection) {
        try {
            MessageConnection c = (MessageConnection) Connector.open(connection);
            TextMessage m = (TextMessage) c.receive();
            System.out.println("Woken, received \"" + m.getPayloadText() + "\" from " + m.getAddress());
            c.close();
        } catch (Exception e) {
            System.out.println("Woken, receiving failed: " + e);
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

package mivotest;

import javax.microedition.io.Connector;
import javax.microedition.midlet.MIDlet;
import javax.wireless.messaging.MessageConnection;
import javax.wireless.messaging.TextMessage;

/**
 * Receives the text messages for port 5005 one at a time and says each ("got TEXT") for
 * keep_check.py. After its first message it holds still for three seconds, long enough for the
 * receiver thread to take every other waiting message, and says "holding": the check kills the
 * VM then (a run it lets live goes on receiving ten seconds later).
 */
public class SmsKeeper extends MIDlet implements Runnable {
    protected void startApp() {
        new Thread(this).start();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void run() {
        try {
            MessageConnection server = (MessageConnection) Connector.open("sms://:5005");
            for (int i = 1;; i++) {
                TextMessage m = (TextMessage) server.receive();
                System.out.println("got " + m.getPayloadText());
                if (i == 1) {
                    Thread.sleep(3000);
                    System.out.println("holding");
                    // The check kills the VM now; the last run goes on after the pause.
                    Thread.sleep(10000);
                }
            }
        } catch (Throwable t) {
            System.out.println("failed: " + t);
        }
        notifyDestroyed();
    }
}

package mivotest;

import java.io.IOException;

import javax.microedition.io.Connector;
import javax.microedition.io.PushRegistry;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;

/**
 * A MIDlet of no installed suite (so of the untrusted domain) doing guarded things while
 * ask.input answers the questions: http is allowed for the session, so the next http and a
 * socket go through without a question; push registration is refused this time, then for the
 * session, after which it is refused without a question. An http connection opens without
 * connecting; nothing listens on port 1, so an allowed socket ends in an IOException.
 */
public class AskMIDlet extends MIDlet implements Runnable {
    protected void startApp() {
        Display.getDisplay(this).setCurrent(new Form("Asking"));
        new Thread(this).start();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void run() {
        open("first http", "http://127.0.0.1:1/first");
        open("second http", "http://127.0.0.1:1/second");
        open("socket", "socket://127.0.0.1:1");
        for (int i = 1; i <= 3; i++) {
            try {
                PushRegistry.registerAlarm("mivotest.AskMIDlet", System.currentTimeMillis() + 60000);
                System.out.println("alarm " + i + ": registered");
            } catch (SecurityException e) {
                System.out.println("alarm " + i + ": SecurityException " + e.getMessage());
            } catch (ClassNotFoundException e) {
                System.out.println("alarm " + i + ": allowed (not an installed suite)");
            } catch (IOException e) {
                System.out.println("alarm " + i + ": " + e);
            }
        }
        System.out.println("checkPermission http " + checkPermission("javax.microedition.io.Connector.http")
            + ", push " + checkPermission("javax.microedition.io.PushRegistry")
            + ", sms " + checkPermission("javax.microedition.io.Connector.sms")
            + ", bogus " + checkPermission("no.such.Permission"));
        notifyDestroyed();
    }

    static void open(String what, String url) {
        try {
            Connector.open(url).close();
            System.out.println(what + ": opened");
        } catch (SecurityException e) {
            System.out.println(what + ": SecurityException " + e.getMessage());
        } catch (IOException e) {
            System.out.println(what + ": allowed (" + e.getClass().getName() + ")");
        }
    }
}

package mivotest;

import java.io.IOException;

import javax.microedition.io.Connector;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;

/** Opens one http connection (asking where the suite's level says so), says how it went, and ends. */
public class NetOnce extends MIDlet implements Runnable {
    protected void startApp() {
        Display.getDisplay(this).setCurrent(new Form("Net once"));
        new Thread(this).start();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void run() {
        try {
            Connector.open("http://127.0.0.1:1/once").close();
            System.out.println("http: opened");
        } catch (SecurityException e) {
            System.out.println("http: SecurityException " + e.getMessage());
        } catch (IOException e) {
            System.out.println("http: allowed (" + e.getClass().getName() + ")");
        }
        notifyDestroyed();
    }
}

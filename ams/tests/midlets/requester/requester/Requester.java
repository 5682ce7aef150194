package requester;

import javax.microedition.midlet.MIDlet;

/** Asks the platform for the address of its attribute "Request-URL" and says what it answered. */
public class Requester extends MIDlet {
    protected void startApp() {
        String url = getAppProperty("Request-URL");
        try {
            System.out.println("platformRequest " + url + ": " + platformRequest(url));
        } catch (Exception e) {
            System.out.println("platformRequest " + url + ": " + e);
        }
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

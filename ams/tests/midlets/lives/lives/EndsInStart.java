package lives;

import javax.microedition.midlet.MIDlet;

/** Ends itself in startApp before it ever shows a screen: destroyApp is not called. */
public class EndsInStart extends MIDlet {
    protected void startApp() {
        System.out.println("startApp");
        notifyDestroyed();
        System.out.println("after notifyDestroyed");
    }

    protected void pauseApp() {
        System.out.println("pauseApp");
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp " + unconditional);
    }
}

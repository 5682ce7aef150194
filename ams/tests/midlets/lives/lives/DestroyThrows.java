package lives;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;
import javax.microedition.midlet.MIDletStateChangeException;

/**
 * destroyApp(true) throws a MIDletStateChangeException, which an unconditional end ignores
 * (DestroyThrowsRuntime: a RuntimeException): the MIDlet ends all the same.
 */
public class DestroyThrows extends MIDlet {
    protected void startApp() {
        System.out.println("startApp");
        Display.getDisplay(this).setCurrent(new Form("Refuses to end"));
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) throws MIDletStateChangeException {
        System.out.println("destroyApp " + unconditional);
        fail();
    }

    void fail() throws MIDletStateChangeException {
        throw new MIDletStateChangeException("destroyApp");
    }
}

package lives;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;

/**
 * destroyApp never returns: it spins in a loop that calls nothing. The user's end must still end
 * the MIDlet and the run, without the host stopping the VM.
 */
public class EndlessDestroy extends MIDlet {
    static volatile int sink;

    protected void startApp() {
        System.out.println("startApp");
        Display.getDisplay(this).setCurrent(new Form("Endless destroyApp"));
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp " + unconditional);
        int i = 0;
        while (true) {
            i++;
            if (i == 0) {
                sink = i;
            }
        }
    }
}

package lives;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;

/** Asks a permission question from destroyApp: the end refuses it unasked and goes on. */
public class DestroyAsk extends MIDlet {
    protected void startApp() {
        System.out.println("startApp");
        Form form = new Form("Lives");
        form.append("Destroy asks");
        Display.getDisplay(this).setCurrent(form);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp " + unconditional);
        Saver.save("destroyApp");
    }
}

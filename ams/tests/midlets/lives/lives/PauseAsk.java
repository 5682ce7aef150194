package lives;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;

/** Asks a permission question from pauseApp, while its own Display is behind the screen. */
public class PauseAsk extends MIDlet {
    private Form form;

    protected void startApp() {
        System.out.println("startApp");
        if (form == null) {
            form = new Form("Lives");
            form.append("Pause asks");
        }
        Display.getDisplay(this).setCurrent(form);
    }

    protected void pauseApp() {
        System.out.println("pauseApp");
        Saver.save("pauseApp");
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp " + unconditional);
    }
}

package pauser;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;

/** Says which of its life-cycle methods the manager calls, with a form on screen while it runs. */
public class Pauser extends MIDlet {
    protected void startApp() {
        say("startApp");
        Display.getDisplay(this).setCurrent(new Form(getClass().getName()));
    }

    protected void pauseApp() {
        say("pauseApp");
    }

    protected void destroyApp(boolean unconditional) {
        say("destroyApp");
    }

    void say(String what) {
        System.out.println(getClass().getName() + " " + what);
    }
}

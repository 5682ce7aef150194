package push;

import javax.microedition.io.PushRegistry;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;

/**
 * A MIDlet of an untrusted suite: sets push.Woken's alarm for now (the registration asks the
 * user), so the push registry asks at once whether push.Woken may start by itself. Its Exit
 * command ends it when the start was refused.
 */
public class Asker extends MIDlet implements CommandListener, Runnable {
    protected void startApp() {
        Form f = new Form("Asker");
        f.addCommand(new Command("Exit", Command.EXIT, 1));
        f.setCommandListener(this);
        Display.getDisplay(this).setCurrent(f);
        new Thread(this).start();
    }

    public void run() {
        try {
            long previous = PushRegistry.registerAlarm("push.Woken", System.currentTimeMillis());
            System.out.println("alarm set, previous " + previous);
        } catch (Exception e) {
            System.out.println("alarm failed: " + e);
        }
    }

    public void commandAction(Command c, Displayable d) {
        System.out.println("Asker ends");
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("Asker ends");
    }
}

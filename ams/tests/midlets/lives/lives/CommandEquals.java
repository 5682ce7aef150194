package lives;

import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;

/**
 * Commands whose equals never returns (a loop that calls nothing), added to a Form: the system
 * compares commands by reference, as the API says, so the MIDlet's equals never runs under the
 * user interface's lock, startApp goes on and the user's end ends the MIDlet.
 */
public class CommandEquals extends MIDlet {
    static volatile int sink;

    static class Endless extends Command {
        Endless(String label) {
            super(label, Command.SCREEN, 1);
        }

        public boolean equals(Object other) {
            int i = 0;
            while (true) {
                i++;
                if (i == 0) {
                    sink = i;
                }
            }
        }

        public int hashCode() {
            return 1;
        }
    }

    protected void startApp() {
        System.out.println("startApp");
        Form form = new Form("Commands");
        form.addCommand(new Endless("One"));
        form.addCommand(new Endless("Two"));
        Display.getDisplay(this).setCurrent(form);
        System.out.println("commands added");
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp " + unconditional);
    }
}

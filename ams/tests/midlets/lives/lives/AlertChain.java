package lives;

import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;

/**
 * Alerts chained with setCurrent(alert, next): a next that is itself an Alert is refused
 * (IllegalArgumentException, the screen unchanged); an alert of timeout FOREVER stays until its
 * dismiss command, then its next comes. The Form's Done ends the MIDlet.
 */
public class AlertChain extends MIDlet implements CommandListener {
    private final Command done = new Command("Done", Command.EXIT, 1);

    protected void startApp() {
        Display display = Display.getDisplay(this);
        Form form = new Form("After the alert");
        form.addCommand(done);
        form.setCommandListener(this);
        Alert first = new Alert("First", "forever", null, AlertType.INFO);
        first.setTimeout(Alert.FOREVER);
        try {
            display.setCurrent(first, new Alert("Second"));
            System.out.println("alert next: accepted");
        } catch (IllegalArgumentException e) {
            System.out.println("alert next: IllegalArgumentException");
        }
        display.setCurrent(first, form);
        System.out.println("current: " + display.getCurrent().getTitle());
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void commandAction(Command c, Displayable d) {
        System.out.println("commandAction " + c.getLabel() + " on " + d.getTitle());
        notifyDestroyed();
    }
}

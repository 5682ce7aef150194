package mivoforms;

import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.TextBox;
import javax.microedition.lcdui.TextField;
import javax.microedition.midlet.MIDlet;

/**
 * An IMPLICIT List, a TextBox and an Alert with a time-out. Choosing "Edit" in the list opens the
 * TextBox; its OK shows the typed text in an Alert that times out back to the list; Exit is printed.
 */
public class ScreensMIDlet extends MIDlet implements CommandListener {
    private Display display;
    private List list;
    private TextBox box;
    private final Command exit = new Command("Exit", Command.EXIT, 1);
    private final Command ok = new Command("OK", Command.OK, 1);

    protected void startApp() {
        display = Display.getDisplay(this);
        list = new List("Choose", List.IMPLICIT, new String[] {"Edit", "About", "Nothing"}, null);
        list.addCommand(exit);
        list.setCommandListener(this);
        box = new TextBox("Text", "ab", 20, TextField.ANY);
        box.addCommand(ok);
        box.setCommandListener(this);
        display.setCurrent(list);
    }

    public void commandAction(Command c, Displayable d) {
        if (c == List.SELECT_COMMAND) {
            int i = list.getSelectedIndex();
            System.out.println("selected " + i + " " + list.getString(i));
            if (i == 0) {
                display.setCurrent(box);
            } else if (i == 1) {
                Alert a = new Alert("About", "Forms test", null, AlertType.INFO);
                a.setTimeout(Alert.FOREVER);
                display.setCurrent(a, list);
            }
        } else if (c == ok) {
            System.out.println("text " + box.getString());
            Alert a = new Alert("Typed", box.getString(), null, AlertType.CONFIRMATION);
            a.setTimeout(2000);
            display.setCurrent(a, list);
        } else if (c == exit) {
            // Printed only: the run ends after its script (see FormMIDlet).
            System.out.println("exit");
        } else {
            System.out.println("command " + c.getLabel());
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

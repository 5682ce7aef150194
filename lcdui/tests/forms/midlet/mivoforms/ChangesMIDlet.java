package mivoforms;

import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Choice;
import javax.microedition.lcdui.ChoiceGroup;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.ItemStateListener;
import javax.microedition.lcdui.StringItem;
import javax.microedition.lcdui.TextField;
import javax.microedition.midlet.MIDlet;

/**
 * A mail form the MIDlet changes while the user types in it, one change a press of Step; where
 * the next character goes shows where the focus went. A pop-up whose selection the MIDlet set
 * while shown opens on that element: Select at once chooses nothing new, so the listener hears
 * nothing. The field far below brought into view by setCurrentItem; that focused field replaced
 * by Form.set (the replacement takes the typing, not the field above); an item inserted above it
 * (the focus stays); every item deleted and a field appended (it takes the typing); an item
 * inserted while an Alert covers the Form (the field keeps the focus when the Alert goes); a new
 * Form shown with setCurrentItem of its last field straight after setCurrent (it takes the typing).
 */
public class ChangesMIDlet extends MIDlet implements CommandListener, ItemStateListener {
    private Display display;
    private Form mail;
    private ChoiceGroup folder;
    private final Command step = new Command("Step", Command.OK, 1);
    private int stage;

    protected void startApp() {
        if (display != null) {
            return;
        }
        display = Display.getDisplay(this);
        mail = new Form("Mail");
        mail.append(new TextField("To", "", 20, TextField.EMAILADDR));
        folder = new ChoiceGroup("Folder", Choice.POPUP, new String[] {"Inbox", "Sent", "Drafts"}, null);
        mail.append(folder);
        for (int i = 0; i < 30; i++) {
            mail.append(new StringItem(null, "quoted line " + i));
        }
        mail.append(new TextField("Last", "", 20, TextField.ANY));
        mail.addCommand(step);
        mail.setCommandListener(this);
        mail.setItemStateListener(this);
        display.setCurrent(mail);
    }

    public void commandAction(Command c, Displayable d) {
        stage++;
        System.out.println("step " + stage);
        switch (stage) {
            case 1:
                folder.setSelectedIndex(2, true);
                break;
            case 2:
                display.setCurrentItem(mail.get(mail.size() - 1));
                break;
            case 3:
                mail.set(mail.size() - 1, new TextField("Replaced", "r", 20, TextField.ANY));
                break;
            case 4:
                mail.insert(0, new StringItem("Inserted", "above"));
                break;
            case 5:
                mail.deleteAll();
                mail.append(new TextField("Fresh", "", 20, TextField.NUMERIC));
                mail.append("text");
                break;
            case 6:
                Alert a = new Alert("Sent", "Message sent", null, AlertType.CONFIRMATION);
                a.setTimeout(Alert.FOREVER);
                display.setCurrent(a, mail);
                mail.insert(0, new StringItem("While", "the alert showed"));
                break;
            case 7:
                // setCurrentItem straight after setCurrent: the item goes with the switch.
                Form deep = new Form("Deep");
                deep.append(new TextField("Top", "", 20, TextField.ANY));
                for (int i = 0; i < 30; i++) {
                    deep.append(new StringItem(null, "line " + i));
                }
                deep.append(new TextField("Deep", "", 20, TextField.ANY));
                deep.setItemStateListener(this);
                display.setCurrent(deep);
                display.setCurrentItem(deep.get(deep.size() - 1));
                break;
        }
    }

    public void itemStateChanged(Item item) {
        String value = item instanceof ChoiceGroup ? folder.getString(folder.getSelectedIndex())
                                                   : ((TextField) item).getString();
        System.out.println("changed " + item.getLabel() + " " + value);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

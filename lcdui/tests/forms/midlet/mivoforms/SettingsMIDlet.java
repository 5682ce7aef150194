package mivoforms;

import java.util.Date;
import java.util.TimeZone;
import javax.microedition.lcdui.ChoiceGroup;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.DateField;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Gauge;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.ItemCommandListener;
import javax.microedition.lcdui.ItemStateListener;
import javax.microedition.lcdui.Spacer;
import javax.microedition.lcdui.StringItem;
import javax.microedition.lcdui.TextField;
import javax.microedition.midlet.MIDlet;

/**
 * A settings screen as applications built them: fifteen items, the three kinds of choice, a text
 * field of every constraint, a volume gauge, a button and a link with item commands and an alarm
 * date. It first gives each constraint a text that breaks it (the constructor refuses it), then
 * changes values from code, which the listener must not hear; the user's changes it prints. Dump
 * prints every value.
 */
public class SettingsMIDlet extends MIDlet implements CommandListener, ItemStateListener, ItemCommandListener {
    private Form form;
    private final Command dump = new Command("Dump", Command.SCREEN, 1);
    private final Command save = new Command("Save", Command.ITEM, 1);
    private final Command help = new Command("Help", Command.ITEM, 1);

    protected void startApp() {
        if (form != null) {
            return;
        }
        refused("NUMERIC", "12a", 20, TextField.NUMERIC);
        refused("NUMERIC", "1.5", 20, TextField.NUMERIC);
        refused("NUMERIC", "--1", 20, TextField.NUMERIC);
        refused("DECIMAL", "1.2.3", 20, TextField.DECIMAL);
        refused("DECIMAL", "1e5", 20, TextField.DECIMAL);
        refused("DECIMAL", "-.5", 20, TextField.DECIMAL);
        refused("PHONENUMBER", "call me", 20, TextField.PHONENUMBER);
        refused("NUMERIC|PASSWORD", "pin", 20, TextField.NUMERIC | TextField.PASSWORD);
        refused("EMAILADDR", "any text", 20, TextField.EMAILADDR);
        refused("ANY|UNEDITABLE", "read only", 20, TextField.ANY | TextField.UNEDITABLE);
        refused("NUMERIC", "123456789", 6, TextField.NUMERIC);
        form = new Form("Settings");
        form.append(new ChoiceGroup("Language", ChoiceGroup.POPUP, new String[] {"English", "Deutsch", "Suomi"}, null));
        form.append(new ChoiceGroup("Sound", ChoiceGroup.EXCLUSIVE, new String[] {"On", "Off", "Vibrate"}, null));
        form.append(new ChoiceGroup("Notify", ChoiceGroup.MULTIPLE, new String[] {"SMS", "Mail", "Calls"}, null));
        form.append(new TextField("Age", "42", 6, TextField.NUMERIC));
        form.append(new TextField("Price", "-3.75", 8, TextField.DECIMAL));
        form.append(new TextField("Phone", "+44 20 7946", 20, TextField.PHONENUMBER));
        form.append(new TextField("Mail", "me@example.com", 40, TextField.EMAILADDR));
        form.append(new TextField("Password", "secret", 12, TextField.ANY | TextField.PASSWORD));
        form.append(new TextField("Serial", "SN-0042", 12, TextField.ANY | TextField.UNEDITABLE));
        form.append(new TextField("PIN", "1234", 4, TextField.NUMERIC | TextField.PASSWORD));
        form.append(new Gauge("Volume", true, 10, 3));
        StringItem button = new StringItem(null, "Save", Item.BUTTON);
        button.setDefaultCommand(save);
        button.setItemCommandListener(this);
        form.append(button);
        form.append(new Spacer(10, 4));
        StringItem link = new StringItem(null, "Help", Item.HYPERLINK);
        link.setDefaultCommand(help);
        link.setItemCommandListener(this);
        form.append(link);
        DateField alarm = new DateField("Alarm", DateField.DATE_TIME, TimeZone.getTimeZone("GMT"));
        alarm.setDate(new Date(1262347200000L));  // 1 January 2010, 12:00
        form.append(alarm);
        System.out.println("items " + form.size());
        form.setItemStateListener(this);
        // Changes from code: the listener hears none of them.
        ((TextField) form.get(3)).setString("43");
        ((ChoiceGroup) form.get(1)).setSelectedIndex(2, true);
        ((Gauge) form.get(10)).setValue(4);
        form.addCommand(dump);
        form.setCommandListener(this);
        Display.getDisplay(this).setCurrent(form);
    }

    private static void refused(String name, String text, int maxSize, int constraints) {
        try {
            new TextField(name, text, maxSize, constraints);
            System.out.println(name + " \"" + text + "\" taken");
        } catch (IllegalArgumentException e) {
            System.out.println(name + " \"" + text + "\" refused");
        }
    }

    public void commandAction(Command c, Displayable d) {
        StringBuffer all = new StringBuffer();
        for (int i = 0; i < form.size(); i++) {
            all.append(i == 0 ? "" : ", ").append(value(form.get(i)));
        }
        System.out.println("values " + all);
    }

    public void commandAction(Command c, Item item) {
        System.out.println("item command " + c.getLabel());
    }

    public void itemStateChanged(Item item) {
        System.out.println("changed " + item.getLabel() + " " + value(item));
    }

    private static String value(Item item) {
        if (item instanceof TextField) {
            return ((TextField) item).getString();
        }
        if (item instanceof ChoiceGroup) {
            ChoiceGroup c = (ChoiceGroup) item;
            String flags = "";
            for (int i = 0; i < c.size(); i++) {
                flags += c.isSelected(i) ? "1" : "0";
            }
            return flags;
        }
        if (item instanceof Gauge) {
            return String.valueOf(((Gauge) item).getValue());
        }
        if (item instanceof DateField) {
            Date d = ((DateField) item).getDate();
            return d == null ? "null" : String.valueOf(d.getTime());
        }
        return "-";
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

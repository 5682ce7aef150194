package mivoforms;

import java.util.Date;
import java.util.TimeZone;
import javax.microedition.lcdui.ChoiceGroup;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.CustomItem;
import javax.microedition.lcdui.DateField;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Gauge;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.ImageItem;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.ItemCommandListener;
import javax.microedition.lcdui.ItemStateListener;
import javax.microedition.lcdui.Spacer;
import javax.microedition.lcdui.StringItem;
import javax.microedition.lcdui.TextField;
import javax.microedition.lcdui.Ticker;
import javax.microedition.midlet.MIDlet;

/**
 * A Form with one item of every kind, a ticker and three commands. Every listener call is
 * printed, so the run's script (focus moves, typing into the NUMERIC field, a choice, the soft
 * keys and the menu) leaves a trace to compare. Back prints the values.
 */
public class FormMIDlet extends MIDlet implements CommandListener, ItemStateListener, ItemCommandListener {
    private Form form;
    private TextField number;
    private ChoiceGroup colours;
    private Gauge volume;
    private final Command ok = new Command("OK", Command.OK, 1);
    private final Command back = new Command("Back", Command.BACK, 1);
    private final Command help = new Command("Help", Command.HELP, 1);
    private final Command open = new Command("Open", Command.ITEM, 1);

    protected void startApp() {
        form = new Form("Every item");
        form.setTicker(new Ticker("Ticker text"));
        StringItem link = new StringItem("Link", "press here", Item.HYPERLINK);
        link.setDefaultCommand(open);
        link.setItemCommandListener(this);
        form.append(new StringItem("Name", "A plain string item"));
        form.append(link);
        form.append(new ImageItem(null, makeImage(), Item.LAYOUT_CENTER, "image"));
        form.append(new Spacer(20, 6));
        number = new TextField("Number", "", 6, TextField.NUMERIC);
        form.append(number);
        colours = new ChoiceGroup("Colour", ChoiceGroup.EXCLUSIVE, new String[] {"Red", "Green", "Blue"}, null);
        form.append(colours);
        volume = new Gauge("Volume", true, 10, 4);
        form.append(volume);
        DateField date = new DateField("Date", DateField.DATE, TimeZone.getTimeZone("GMT"));
        date.setDate(new Date(1000L * 86400 * 365 * 30));
        form.append(date);
        form.append(new Box());
        form.addCommand(back);
        form.addCommand(help);
        form.addCommand(ok);
        form.setCommandListener(this);
        form.setItemStateListener(this);
        Display.getDisplay(this).setCurrent(form);
    }

    private static Image makeImage() {
        Image img = Image.createImage(24, 16);
        Graphics g = img.getGraphics();
        g.setColor(0x2060C0);
        g.fillRect(0, 0, 24, 16);
        g.setColor(0xF0C020);
        g.fillRect(6, 4, 12, 8);
        return img;
    }

    public void commandAction(Command c, Displayable d) {
        System.out.println("command " + c.getLabel());
        if (c == back) {
            // The run ends after its script: a MIDlet that ended itself would race the front end's
            // last screenshot against the VM's exit.
            System.out.println("number " + number.getString() + " colour " + colours.getSelectedIndex() + " volume "
                               + volume.getValue());
        }
    }

    public void commandAction(Command c, Item item) {
        System.out.println("item command " + c.getLabel() + " on " + item.getLabel());
    }

    public void itemStateChanged(Item item) {
        String value = "";
        if (item instanceof TextField) {
            value = ((TextField) item).getString();
        } else if (item instanceof ChoiceGroup) {
            value = String.valueOf(((ChoiceGroup) item).getSelectedIndex());
        } else if (item instanceof Gauge) {
            value = String.valueOf(((Gauge) item).getValue());
        }
        System.out.println("changed " + item.getLabel() + " " + value);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    /** A CustomItem: a framed box with a cross. */
    static final class Box extends CustomItem {
        Box() {
            super("Custom");
        }

        protected int getMinContentWidth() {
            return 40;
        }

        protected int getMinContentHeight() {
            return 20;
        }

        protected int getPrefContentWidth(int height) {
            return 60;
        }

        protected int getPrefContentHeight(int width) {
            return 24;
        }

        protected void paint(Graphics g, int w, int h) {
            g.setColor(0xC02020);
            g.drawRect(0, 0, w - 1, h - 1);
            g.drawLine(0, 0, w - 1, h - 1);
            g.drawLine(0, h - 1, w - 1, 0);
        }
    }
}

package mivoforms;

import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.Choice;
import javax.microedition.lcdui.ChoiceGroup;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.CustomItem;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.ImageItem;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.ItemCommandListener;
import javax.microedition.lcdui.ItemStateListener;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.StringItem;
import javax.microedition.lcdui.TextField;
import javax.microedition.midlet.MIDlet;

/**
 * Where the focus is when the user starts typing. "Plain": a PLAIN StringItem and ImageItem
 * without commands above a NUMERIC field, so digits typed at once reach the field. "Link": a
 * StringItem with an item command above a field, which keeps the first focus. "Return": three
 * fields and a choice; the focus moved to the third field stays there while an Alert is shown
 * over the Form and dismissed, and so does the row highlighted in the choice, which Select then
 * chooses. "Options": a MULTIPLE List whose highlighted row stays while an Alert is shown over
 * it and dismissed, so Select then toggles that row. Field changes, item commands, the List's
 * flags, the Forms' sizeChanged and a CustomItem's paints are printed; the CustomItem's preferred
 * height throws, so it is painted 10 pixels high.
 */
public class FocusMIDlet extends MIDlet implements CommandListener, ItemStateListener, ItemCommandListener {
    private Display display;
    private Form plain;
    private Form link;
    private Form back;
    private List options;
    private final Command next = new Command("Next", Command.OK, 1);
    private final Command away = new Command("Away", Command.OK, 1);
    private final Command open = new Command("Open", Command.ITEM, 1);
    private final Command toOptions = new Command("Options", Command.SCREEN, 2);
    private final Command save = new Command("Save", Command.OK, 1);

    protected void startApp() {
        if (display != null) {
            return;
        }
        display = Display.getDisplay(this);
        plain = new Traced("Plain");
        plain.append(new StringItem("Prompt", "Type a number"));
        Image dot = Image.createImage(8, 8);
        plain.append(new ImageItem(null, dot, Item.LAYOUT_DEFAULT, "dot"));
        plain.append(new TextField("Number", "", 6, TextField.NUMERIC));
        plain.append(new Odd());
        link = new Traced("Link");
        StringItem more = new StringItem("More", "details");
        more.addCommand(open);
        more.setItemCommandListener(this);
        link.append(more);
        link.append(new TextField("Count", "", 6, TextField.NUMERIC));
        back = new Traced("Return");
        for (int i = 1; i <= 3; i++) {
            back.append(new TextField("Field " + i, "", 6, TextField.NUMERIC));
        }
        back.append(new ChoiceGroup("Size", Choice.EXCLUSIVE, new String[] {"Small", "Medium", "Large"}, null));
        Form[] forms = {plain, link, back};
        for (int i = 0; i < forms.length; i++) {
            forms[i].addCommand(i < 2 ? next : away);
            forms[i].setCommandListener(this);
            forms[i].setItemStateListener(this);
        }
        back.addCommand(toOptions);
        options = new List("Options", List.MULTIPLE, new String[] {"Sound", "Vibration", "Light", "Clock"}, null);
        options.addCommand(save);
        options.setCommandListener(this);
        display.setCurrent(plain);
    }

    public void commandAction(Command c, Displayable d) {
        System.out.println("command " + c.getLabel() + " on " + d.getTitle());
        if (d == plain) {
            display.setCurrent(link);
        } else if (d == link) {
            display.setCurrent(back);
        } else if (c == toOptions) {
            display.setCurrent(options);
        } else if (d == options) {
            boolean[] flags = new boolean[options.size()];
            options.getSelectedFlags(flags);
            StringBuffer b = new StringBuffer("flags ");
            for (int i = 0; i < flags.length; i++) {
                b.append(flags[i] ? '1' : '0');
            }
            System.out.println(b);
            Alert a = new Alert("Saved", null, null, null);
            a.setTimeout(Alert.FOREVER);
            display.setCurrent(a, options);
        } else if (d == back) {
            Alert a = new Alert("Away", "Back to the form", null, null);
            a.setTimeout(Alert.FOREVER);
            display.setCurrent(a, back);
        }
    }

    public void commandAction(Command c, Item item) {
        System.out.println("item command " + c.getLabel() + " on " + item.getLabel());
    }

    public void itemStateChanged(Item item) {
        String value = item instanceof ChoiceGroup ? ((ChoiceGroup) item).getString(((ChoiceGroup) item).getSelectedIndex())
                                                   : ((TextField) item).getString();
        System.out.println("changed " + item.getLabel() + " " + value);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    /** A Form that prints its sizeChanged (which comes as it is shown). */
    static final class Traced extends Form {
        Traced(String title) {
            super(title);
        }

        protected void sizeChanged(int w, int h) {
            System.out.println("sizeChanged " + getTitle() + " " + w + "x" + h);
        }
    }

    /** Its preferred height throws: it counts as 10. */
    static final class Odd extends CustomItem {
        Odd() {
            super(null);
        }

        protected int getMinContentWidth() {
            return 40;
        }

        protected int getMinContentHeight() {
            return 4;
        }

        protected int getPrefContentWidth(int height) {
            return 40;
        }

        protected int getPrefContentHeight(int width) {
            throw new IllegalStateException("no height");
        }

        protected void paint(Graphics g, int w, int h) {
            System.out.println("paint Odd " + w + "x" + h);
            g.setColor(0x208020);
            g.fillRect(0, 0, w, h);
        }
    }
}

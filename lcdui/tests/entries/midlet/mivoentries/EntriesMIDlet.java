package mivoentries;

import javax.microedition.lcdui.Choice;
import javax.microedition.lcdui.ChoiceGroup;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.ItemCommandListener;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.StringItem;
import javax.microedition.midlet.MIDlet;

/**
 * Screens with many entries, one case after the other: Lists (IMPLICIT, EXCLUSIVE, MULTIPLE),
 * ChoiceGroups (EXCLUSIVE, MULTIPLE, POPUP) and an Item with that many item commands, each of
 * COUNTS entries. The script (entries_input.py) scrolls each to its last entry and selects
 * it; the MIDlet prints what was selected and shows the next case. An IMPLICIT List goes on at
 * its select command, a command case at the command chosen, the others at their "Next".
 */
public class EntriesMIDlet extends MIDlet implements CommandListener, ItemCommandListener {
    static final int[] COUNTS = {0, 1, 7, 8, 9, 24, 64, 300, 1000};
    static final String[] KINDS = {
        "List IMPLICIT", "List EXCLUSIVE", "List MULTIPLE", "ChoiceGroup EXCLUSIVE", "ChoiceGroup MULTIPLE",
        "ChoiceGroup POPUP", "Item commands",
    };
    private static final int[] LIST_TYPES = {Choice.IMPLICIT, Choice.EXCLUSIVE, Choice.MULTIPLE};
    private static final int[] GROUP_TYPES = {Choice.EXCLUSIVE, Choice.MULTIPLE, Choice.POPUP};

    private final Command next = new Command("Next", Command.OK, 1);
    private Display display;
    private int kase = -1;
    private Displayable shown;
    private Choice choice;
    // The entries' texts, made once and shared by every case.
    private String[] pool = new String[0];

    protected void startApp() {
        display = Display.getDisplay(this);
        if (kase < 0) {
            showNext();
        }
    }

    private String[] entries(int count) {
        if (pool.length < count) {
            String[] more = new String[count];
            System.arraycopy(pool, 0, more, 0, pool.length);
            for (int i = pool.length; i < count; i++) {
                more[i] = "Entry " + i;
            }
            pool = more;
        }
        String[] s = new String[count];
        System.arraycopy(pool, 0, s, 0, count);
        return s;
    }

    private String name() {
        return KINDS[kase / COUNTS.length] + " " + COUNTS[kase % COUNTS.length];
    }

    // Each screen carries "Next" (the left soft key) besides what it is made of.
    private void showNext() {
        kase++;
        if (kase == KINDS.length * COUNTS.length) {
            System.out.println("done");
            return;
        }
        int kind = kase / COUNTS.length;
        int count = COUNTS[kase % COUNTS.length];
        choice = null;
        if (kind < 3) {
            List list = new List(KINDS[kind], LIST_TYPES[kind], entries(count), null);
            choice = list;
            shown = list;
        } else if (kind < 6) {
            Form form = new Form(KINDS[kind]);
            ChoiceGroup group = new ChoiceGroup("Group", GROUP_TYPES[kind - 3], entries(count), null);
            form.append(group);
            choice = group;
            shown = form;
        } else {
            Form form = new Form(KINDS[kind]);
            StringItem item = new StringItem("Item", "with commands", Item.BUTTON);
            form.append(item);
            for (int i = 0; i < count; i++) {
                item.addCommand(new Command("C" + i, Command.ITEM, i + 1));
            }
            item.setItemCommandListener(this);
            shown = form;
        }
        shown.addCommand(next);
        shown.setCommandListener(this);
        display.setCurrent(shown);
        System.out.println(name() + ": shown");
    }

    private String selected() {
        StringBuffer s = new StringBuffer();
        for (int i = 0; choice != null && i < choice.size(); i++) {
            if (choice.isSelected(i)) {
                s.append(' ').append(choice.getString(i));
            }
        }
        return s.length() == 0 ? " none" : s.toString();
    }

    public void commandAction(Command c, Displayable d) {
        if (d != shown) {
            System.out.println("command of a screen no longer shown: " + c.getLabel());
            return;
        }
        if (c == next || c == List.SELECT_COMMAND) {
            System.out.println(name() + ": selected" + selected());
        } else {
            System.out.println(name() + ": chose " + c.getLabel());
        }
        showNext();
    }

    public void commandAction(Command c, Item item) {
        System.out.println(name() + ": chose " + c.getLabel());
        showNext();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

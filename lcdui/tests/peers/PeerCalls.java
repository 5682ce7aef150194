package javax.microedition.lcdui;

/**
 * What the screens and items ask of their peer, recorded by a peer of the test's own: one line
 * per peer call, printed after the step that made it. Items and commands are named by their
 * labels. The rules are those of the peer interfaces: one call per visible change, none for a
 * change that changes nothing, the item lists' index and count, the alignment a Form hands on.
 */
public class PeerCalls implements FormPeer, ItemPeer {
    private final StringBuffer calls = new StringBuffer();

    private void call(String s) {
        calls.append(calls.length() == 0 ? "" : "; ").append(s);
    }

    private static String name(Object o) {
        if (o instanceof Item) {
            return ((Item) o).getLabel();
        }
        if (o instanceof Command) {
            return ((Command) o).getLabel();
        }
        if (o instanceof Displayable) {
            return ((Displayable) o).getTitle();
        }
        return String.valueOf(o);
    }

    /** The calls of one step. */
    private void step(String what) {
        System.out.println(what + ": " + (calls.length() == 0 ? "-" : calls.toString()));
        calls.setLength(0);
    }

    // --- DisplayablePeer
    public void shown(Display display, Displayable d, Object item) {
        call("shown " + name(d));
    }

    public void hidden(Display display, Displayable d) {
        call("hidden " + name(d));
    }

    public void setTitle(Displayable d, String title) {
        call("setTitle " + title);
    }

    public void setTicker(Displayable d, Ticker t, String text) {
        call("setTicker " + text);
    }

    public void addCommand(Displayable d, Command c) {
        call("addCommand " + name(c));
    }

    public void removeCommand(Displayable d, Command c) {
        call("removeCommand " + name(c));
    }

    public void setCommands(Displayable d) {
        call("setCommands " + d.getCommandCount());
    }

    public void setCommandListener(Displayable d, CommandListener l) {
        call("setCommandListener");
    }

    // --- FormPeer
    public void itemsChanging(Form form, Item item, int index, int count) {
        call("changing " + name(item) + " " + index + " " + count);
    }

    public void itemsChanged(Form form, Item item, int index, int count) {
        call("changed " + name(item) + " " + index + " " + count);
    }

    public void setItemStateListener(Form form, ItemStateListener l) {
        call("setItemStateListener");
    }

    public void contentChanged(Screen s) {
        call("content " + name(s));
    }

    public void focusItem(Form form, Item item) {
        call("focus " + name(item));
    }

    // --- ItemPeer
    public void setLabel(Item item, String label) {
        call("setLabel " + label);
    }

    public void setLayout(Item item, int layout) {
        call("setLayout " + name(item) + " 0x" + Integer.toHexString(layout));
    }

    public void setPreferredSize(Item item, int width, int height) {
        call("setPreferredSize " + name(item) + " " + width + " " + height);
    }

    public void addCommand(Item item, Command c) {
        call("item addCommand " + name(item) + " " + name(c));
    }

    public void removeCommand(Item item, Command c) {
        call("item removeCommand " + name(item) + " " + name(c));
    }

    public void setDefaultCommand(Item item, Command c) {
        call("item setDefaultCommand " + name(item) + " " + name(c));
    }

    public void setItemCommandListener(Item item, ItemCommandListener l) {
        call("item setItemCommandListener " + name(item));
    }

    public void valueChanged(Item item) {
        call("value " + name(item));
    }

    public void requestPaint(CustomItem item) {
        call("paint " + name(item));
    }

    public int getCaretPosition(Object owner) {
        return 0;
    }

    public static void main(String[] args) {
        new PeerCalls().run();
    }

    private void run() {
        Form form = new Form("F");
        form.setFormListener(this, this);

        // The list changes: index and count of the items each one removes.
        StringItem a = new StringItem("A", "a");
        StringItem b = new StringItem("B", "b");
        StringItem c = new StringItem("C", "c");
        b.setLayout(Item.LAYOUT_CENTER);
        form.append(a);
        step("append A");
        form.append(b);
        step("append B (CENTER)");
        form.append(c);
        step("append C, which shows B's alignment");
        c.setLayout(c.getLayout());
        step("C's layout again");
        Spacer d = new Spacer(1, 1);
        form.insert(1, d);
        step("insert at 1");
        StringItem e = new StringItem("E", "e");
        form.set(0, e);
        step("set 0");
        form.delete(0);
        step("delete 0");
        form.deleteAll();
        step("delete all");
        form.deleteAll();
        step("delete all of none");

        // The screen's own parts.
        Command ok = new Command("Ok", Command.OK, 1);
        form.addCommand(ok);
        form.addCommand(ok);
        step("one command added twice");
        form.removeCommand(null);
        form.removeCommand(new Command("Other", Command.OK, 1));
        step("removing null and an absent command");
        form.setTicker(new Ticker("news"));
        form.setTicker(null);
        step("a ticker, then none");
        form.setTitle("G");
        form.setItemStateListener(null);
        step("title and item state listener");

        // An item's commands and label.
        StringItem link = new StringItem("Link", "here");
        form.append(link);
        step("append Link");
        Command go = new Command("Go", Command.ITEM, 1);
        link.setDefaultCommand(go);
        step("a new default command");
        link.addCommand(go);
        step("the same command again");
        link.removeCommand(go);
        step("the default command removed");
        link.setLabel("Link2");
        step("label");
        link.setPreferredSize(10, -1);
        step("locked preferred width");

        // Values: a call for each change, none for a value that stays.
        Gauge busy = new Gauge("Busy", false, Gauge.INDEFINITE, Gauge.CONTINUOUS_IDLE);
        form.append(busy);
        step("append Busy");
        busy.setValue(Gauge.INCREMENTAL_UPDATING);
        busy.setValue(Gauge.INCREMENTAL_UPDATING);
        step("INCREMENTAL_UPDATING twice");
        busy.setValue(Gauge.CONTINUOUS_RUNNING);
        busy.setValue(Gauge.CONTINUOUS_RUNNING);
        step("CONTINUOUS_RUNNING twice");
        TextField t = new TextField("T", "12", 5, TextField.NUMERIC);
        form.append(t);
        step("append T");
        t.setConstraints(TextField.NUMERIC);
        t.setMaxSize(5);
        step("the same constraints and maximum");
        t.insert("3", 9);
        t.setMaxSize(40000);
        step("an insert past the end and a larger maximum");
        try {
            t.insert("x", 0);
        } catch (IllegalArgumentException ex) {
            step("a letter into NUMERIC (refused)");
        }

        // A List tells its peer of every element change, even of deleting nothing.
        List list = new List("L", List.IMPLICIT);
        list.setListListener(this);
        list.append("one", null);
        list.deleteAll();
        list.deleteAll();
        step("List append, delete all, delete all of none");
        System.out.println("done");
    }
}

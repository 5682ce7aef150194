import java.util.TimeZone;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Choice;
import javax.microedition.lcdui.ChoiceGroup;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.DateField;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Gauge;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.ImageItem;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.Spacer;
import javax.microedition.lcdui.StringItem;
import javax.microedition.lcdui.TextBox;
import javax.microedition.lcdui.TextField;
import javax.microedition.lcdui.Ticker;

/**
 * Every screen's and item's argument checks, as a table: each row is one call with a bad
 * argument, and prints the simple name of what it threw ("ok" when it returned) and, after a
 * slash, the state the refused call must have left as it was. The exception classes are the
 * ones the lcdui API documents for each call; where it documents IndexOutOfBoundsException any
 * kind of it will do (index rows).
 */
public class ScreenArgs {
    interface Case {
        Object run() throws Throwable;
    }

    static void check(String name, Case c) {
        check(name, c, false);
    }

    /** A call whose bad index the API answers with IndexOutOfBoundsException, of any kind. */
    static void index(String name, Case c) {
        check(name, c, true);
    }

    static void check(String name, Case c, boolean anyIndexKind) {
        String out;
        try {
            c.run();
            out = "ok";
        } catch (Throwable t) {
            String n = t.getClass().getName();
            out = n.substring(n.lastIndexOf('.') + 1);
            if (anyIndexKind && t instanceof IndexOutOfBoundsException) {
                out = "IndexOutOfBoundsException";
            }
        }
        System.out.println(name + ": " + out);
    }

    static void state(String what, Object value) {
        System.out.println("  " + what + " " + value);
    }

    static String items(Form f) {
        StringBuffer b = new StringBuffer();
        b.append(f.size());
        for (int i = 0; i < f.size(); i++) {
            b.append(i == 0 ? " " : ",").append(f.get(i).getLabel());
        }
        return b.toString();
    }

    static String elements(Choice c) {
        StringBuffer b = new StringBuffer();
        b.append(c.size());
        for (int i = 0; i < c.size(); i++) {
            b.append(i == 0 ? " " : ",").append(c.getString(i)).append(c.isSelected(i) ? "*" : "");
        }
        return b.toString();
    }

    public static void main(String[] args) {
        forms();
        choice("List", new List("l", Choice.MULTIPLE));
        choice("ChoiceGroup", new ChoiceGroup("c", Choice.MULTIPLE));
        constructors();
        texts("TextBox", new TextBox("t", "abc", 5, TextField.ANY), null);
        TextField tf = new TextField("f", "abc", 5, TextField.ANY);
        texts("TextField", null, tf);
        gauges();
        others();
    }

    static void forms() {
        final Form f = new Form("f");
        f.append(new StringItem("a", "1"));
        f.append(new StringItem("b", "2"));
        final StringItem free = new StringItem("x", "3");
        final StringItem owned = new StringItem("o", "4");
        new Form("other").append(owned);
        index("Form.get(-1)", new Case() { public Object run() { return f.get(-1); } });
        index("Form.get(size)", new Case() { public Object run() { return f.get(2); } });
        index("Form.set(-1)", new Case() { public Object run() { f.set(-1, free); return null; } });
        index("Form.set(size)", new Case() { public Object run() { f.set(2, free); return null; } });
        check("Form.set(0, null)", new Case() { public Object run() { f.set(0, null); return null; } });
        check("Form.set(0, owned)", new Case() { public Object run() { f.set(0, owned); return null; } });
        index("Form.insert(-1)", new Case() { public Object run() { f.insert(-1, free); return null; } });
        index("Form.insert(size+1)", new Case() { public Object run() { f.insert(3, free); return null; } });
        check("Form.insert(0, null)", new Case() { public Object run() { f.insert(0, null); return null; } });
        check("Form.insert(0, owned)", new Case() { public Object run() { f.insert(0, owned); return null; } });
        index("Form.delete(-1)", new Case() { public Object run() { f.delete(-1); return null; } });
        index("Form.delete(size)", new Case() { public Object run() { f.delete(2); return null; } });
        check("Form.append(null Item)", new Case() { public Object run() { return new Integer(f.append((Item) null)); } });
        check("Form.append(null String)", new Case() { public Object run() { return new Integer(f.append((String) null)); } });
        check("Form.append(null Image)", new Case() { public Object run() { return new Integer(f.append((Image) null)); } });
        check("Form.append(owned)", new Case() { public Object run() { return new Integer(f.append(owned)); } });
        state("form", items(f));
        state("free item unowned", String.valueOf(new Form("g").append(free) == 0));
        check("Form(title, [null])", new Case() { public Object run() { return new Form("t", new Item[] {null}); } });
        check("Form(title, [owned])", new Case() { public Object run() { return new Form("t", new Item[] {owned}); } });
        final StringItem twice = new StringItem("t", "t");
        check("Form(title, [item, item])", new Case() { public Object run() { return new Form("t", new Item[] {twice, twice}); } });
        final StringItem first = new StringItem("1", "1");
        check("Form(title, [item, owned])", new Case() { public Object run() { return new Form("t", new Item[] {first, owned}); } });
        state("refused items free", String.valueOf(new Form("g").append(twice) == 0 && new Form("g").append(first) == 0));
    }

    static void choice(String kind, final Choice c) {
        c.append("a", null);
        c.append("b", null);
        c.setSelectedIndex(1, true);
        final boolean[] shortFlags = new boolean[1];
        check(kind + ".append(null)", new Case() { public Object run() { return new Integer(c.append(null, null)); } });
        index(kind + ".insert(-1)", new Case() { public Object run() { c.insert(-1, "x", null); return null; } });
        index(kind + ".insert(size+1)", new Case() { public Object run() { c.insert(3, "x", null); return null; } });
        check(kind + ".insert(0, null)", new Case() { public Object run() { c.insert(0, null, null); return null; } });
        index(kind + ".set(-1)", new Case() { public Object run() { c.set(-1, "x", null); return null; } });
        index(kind + ".set(size)", new Case() { public Object run() { c.set(2, "x", null); return null; } });
        check(kind + ".set(0, null)", new Case() { public Object run() { c.set(0, null, null); return null; } });
        index(kind + ".delete(-1)", new Case() { public Object run() { c.delete(-1); return null; } });
        index(kind + ".delete(size)", new Case() { public Object run() { c.delete(2); return null; } });
        index(kind + ".getString(size)", new Case() { public Object run() { return c.getString(2); } });
        index(kind + ".getImage(-1)", new Case() { public Object run() { return c.getImage(-1); } });
        index(kind + ".getFont(size)", new Case() { public Object run() { return c.getFont(2); } });
        index(kind + ".setFont(size)", new Case() { public Object run() { c.setFont(2, null); return null; } });
        index(kind + ".setFont(-1)", new Case() { public Object run() { c.setFont(-1, Font.getDefaultFont()); return null; } });
        index(kind + ".isSelected(-1)", new Case() { public Object run() { return new Boolean(c.isSelected(-1)); } });
        index(kind + ".setSelectedIndex(size)", new Case() { public Object run() { c.setSelectedIndex(2, true); return null; } });
        index(kind + ".setSelectedIndex(-1, false)", new Case() { public Object run() { c.setSelectedIndex(-1, false); return null; } });
        check(kind + ".getSelectedFlags(null)", new Case() { public Object run() { return new Integer(c.getSelectedFlags(null)); } });
        check(kind + ".getSelectedFlags(short)", new Case() { public Object run() { return new Integer(c.getSelectedFlags(shortFlags)); } });
        check(kind + ".setSelectedFlags(null)", new Case() { public Object run() { c.setSelectedFlags(null); return null; } });
        check(kind + ".setSelectedFlags(short)", new Case() { public Object run() { c.setSelectedFlags(shortFlags); return null; } });
        check(kind + ".setFitPolicy(3)", new Case() { public Object run() { c.setFitPolicy(3); return null; } });
        check(kind + ".setFitPolicy(-1)", new Case() { public Object run() { c.setFitPolicy(-1); return null; } });
        state(kind, elements(c));
    }

    static void constructors() {
        final String[] two = {"a", "b"};
        check("List(type 0)", new Case() { public Object run() { return new List("l", 0); } });
        check("List(POPUP)", new Case() { public Object run() { return new List("l", Choice.POPUP); } });
        check("List(strings null)", new Case() { public Object run() { return new List("l", Choice.IMPLICIT, null, null); } });
        check("List([a, null])", new Case() { public Object run() { return new List("l", Choice.IMPLICIT, new String[] {"a", null}, null); } });
        check("List(2 strings, 1 image)", new Case() { public Object run() { return new List("l", Choice.IMPLICIT, two, new Image[1]); } });
        check("ChoiceGroup(IMPLICIT)", new Case() { public Object run() { return new ChoiceGroup("c", Choice.IMPLICIT); } });
        check("ChoiceGroup(type 7)", new Case() { public Object run() { return new ChoiceGroup("c", 7); } });
        check("ChoiceGroup(strings null)", new Case() { public Object run() { return new ChoiceGroup("c", Choice.POPUP, null, null); } });
        check("ChoiceGroup([null])", new Case() { public Object run() { return new ChoiceGroup("c", Choice.POPUP, new String[] {null}, null); } });
        check("ChoiceGroup(2 strings, 3 images)", new Case() { public Object run() { return new ChoiceGroup("c", Choice.POPUP, two, new Image[3]); } });
        check("TextBox(maxSize 0)", new Case() { public Object run() { return new TextBox("t", "", 0, TextField.ANY); } });
        check("TextBox(maxSize -1)", new Case() { public Object run() { return new TextBox("t", null, -1, TextField.ANY); } });
        check("TextBox(constraints 6)", new Case() { public Object run() { return new TextBox("t", "", 5, 6); } });
        check("TextBox(constraints -1)", new Case() { public Object run() { return new TextBox("t", "", 5, -1); } });
        check("TextBox(too long)", new Case() { public Object run() { return new TextBox("t", "abcdef", 5, TextField.ANY); } });
        check("TextBox(NUMERIC abc)", new Case() { public Object run() { return new TextBox("t", "abc", 5, TextField.NUMERIC); } });
        check("TextField(maxSize 0)", new Case() { public Object run() { return new TextField("t", "", 0, TextField.ANY); } });
        check("TextField(constraints 0x80000)", new Case() { public Object run() { return new TextField("t", "", 5, 0x80000); } });
        check("TextField(DECIMAL 1.2.3)", new Case() { public Object run() { return new TextField("t", "1.2.3", 9, TextField.DECIMAL); } });
        check("DateField(mode 0)", new Case() { public Object run() { return new DateField("d", 0); } });
        check("DateField(mode 4)", new Case() { public Object run() { return new DateField("d", 4); } });
        check("DateField(mode 0, zone)", new Case() { public Object run() { return new DateField("d", 0, TimeZone.getTimeZone("GMT")); } });
        check("DateField(DATE_TIME, null zone)", new Case() { public Object run() { return new DateField("d", DateField.DATE_TIME, null); } });
        check("Gauge(interactive, max 0)", new Case() { public Object run() { return new Gauge("g", true, 0, 0); } });
        check("Gauge(interactive, INDEFINITE)", new Case() { public Object run() { return new Gauge("g", true, Gauge.INDEFINITE, 0); } });
        check("Gauge(max -2)", new Case() { public Object run() { return new Gauge("g", false, -2, 0); } });
        check("Gauge(INDEFINITE, value 4)", new Case() { public Object run() { return new Gauge("g", false, Gauge.INDEFINITE, 4); } });
        check("Gauge(INDEFINITE, value -1)", new Case() { public Object run() { return new Gauge("g", false, Gauge.INDEFINITE, -1); } });
        check("Gauge(max 10, value 99)", new Case() { public Object run() { return new Gauge("g", false, 10, 99); } });
        check("Spacer(0, -1)", new Case() { public Object run() { return new Spacer(0, -1); } });
        check("StringItem(mode -1)", new Case() { public Object run() { return new StringItem("s", "t", -1); } });
        check("ImageItem(layout 0x8000)", new Case() { public Object run() { return new ImageItem("i", null, 0x8000, "alt"); } });
        check("ImageItem(mode 3)", new Case() { public Object run() { return new ImageItem("i", null, 0, "alt", 3); } });
        check("Ticker(null)", new Case() { public Object run() { return new Ticker(null); } });
        check("Command(null label)", new Case() { public Object run() { return new Command(null, Command.OK, 1); } });
        check("Command(type 0)", new Case() { public Object run() { return new Command("c", 0, 1); } });
        check("Command(type 9)", new Case() { public Object run() { return new Command("c", "long", 9, 1); } });
        check("Alert(null, null, null, null)", new Case() { public Object run() { return new Alert(null, null, null, null); } });
    }

    /** The text calls of a TextBox (box) or TextField (field), holding "abc" of at most 5. */
    static void texts(String kind, final TextBox box, final TextField field) {
        class Text {
            void delete(int offset, int length) {
                if (box != null) box.delete(offset, length); else field.delete(offset, length);
            }
            void insert(String s, int position) {
                if (box != null) box.insert(s, position); else field.insert(s, position);
            }
            void insert(char[] d, int offset, int length, int position) {
                if (box != null) box.insert(d, offset, length, position); else field.insert(d, offset, length, position);
            }
            void setChars(char[] d, int offset, int length) {
                if (box != null) box.setChars(d, offset, length); else field.setChars(d, offset, length);
            }
            int getChars(char[] d) {
                return box != null ? box.getChars(d) : field.getChars(d);
            }
            void setString(String s) {
                if (box != null) box.setString(s); else field.setString(s);
            }
            int setMaxSize(int n) {
                return box != null ? box.setMaxSize(n) : field.setMaxSize(n);
            }
            void setConstraints(int c) {
                if (box != null) box.setConstraints(c); else field.setConstraints(c);
            }
            String getString() {
                return box != null ? box.getString() : field.getString();
            }
            int getMaxSize() {
                return box != null ? box.getMaxSize() : field.getMaxSize();
            }
            int getConstraints() {
                return box != null ? box.getConstraints() : field.getConstraints();
            }
        }
        final Text t = new Text();
        final char[] xyz = {'x', 'y', 'z'};
        check(kind + ".delete(-1, 1)", new Case() { public Object run() { t.delete(-1, 1); return null; } });
        check(kind + ".delete(2, 2)", new Case() { public Object run() { t.delete(2, 2); return null; } });
        check(kind + ".delete(0, -1)", new Case() { public Object run() { t.delete(0, -1); return null; } });
        check(kind + ".insert(null, 0)", new Case() { public Object run() { t.insert(null, 0); return null; } });
        check(kind + ".insert(over capacity)", new Case() { public Object run() { t.insert("xyz", 1); return null; } });
        check(kind + ".insert(chars null)", new Case() { public Object run() { t.insert(null, 0, 1, 0); return null; } });
        check(kind + ".insert(chars -1, 1)", new Case() { public Object run() { t.insert(xyz, -1, 1, 0); return null; } });
        check(kind + ".insert(chars 2, 2)", new Case() { public Object run() { t.insert(xyz, 2, 2, 0); return null; } });
        check(kind + ".insert(chars over capacity)", new Case() { public Object run() { t.insert(xyz, 0, 3, 9); return null; } });
        check(kind + ".setChars(1, 3)", new Case() { public Object run() { t.setChars(xyz, 1, 3); return null; } });
        check(kind + ".setChars(0, -1)", new Case() { public Object run() { t.setChars(xyz, 0, -1); return null; } });
        check(kind + ".getChars(null)", new Case() { public Object run() { return new Integer(t.getChars(null)); } });
        check(kind + ".getChars(short)", new Case() { public Object run() { return new Integer(t.getChars(new char[2])); } });
        check(kind + ".setString(too long)", new Case() { public Object run() { t.setString("abcdef"); return null; } });
        check(kind + ".setMaxSize(0)", new Case() { public Object run() { return new Integer(t.setMaxSize(0)); } });
        check(kind + ".setConstraints(7)", new Case() { public Object run() { t.setConstraints(7); return null; } });
        state(kind, t.getString() + " max " + t.getMaxSize() + " constraints " + t.getConstraints());
        check(kind + ".setMaxSize(2) on abc", new Case() { public Object run() { return new Integer(t.setMaxSize(2)); } });
        check(kind + ".setConstraints(NUMERIC) on ab", new Case() { public Object run() { t.setConstraints(TextField.NUMERIC); return null; } });
        state(kind, "[" + t.getString() + "] max " + t.getMaxSize());
        t.setMaxSize(5);
        t.setString("-5");
        check(kind + ".setString(NUMERIC x)", new Case() { public Object run() { t.setString("x"); return null; } });
        check(kind + ".insert(NUMERIC 5 before -)", new Case() { public Object run() { t.insert("5", 0); return null; } });
        check(kind + ".setMaxSize(1) on -5", new Case() { public Object run() { return new Integer(t.setMaxSize(1)); } });
        check(kind + ".delete(1, 1) on -5", new Case() { public Object run() { t.delete(1, 1); return null; } });
        state(kind, t.getString() + " max " + t.getMaxSize());
    }

    static void gauges() {
        final Gauge interactive = new Gauge("g", true, 10, 5);
        final Gauge indefinite = new Gauge("g", false, Gauge.INDEFINITE, Gauge.CONTINUOUS_IDLE);
        check("Gauge.setMaxValue(0) interactive", new Case() { public Object run() { interactive.setMaxValue(0); return null; } });
        check("Gauge.setMaxValue(INDEFINITE) interactive", new Case() { public Object run() { interactive.setMaxValue(Gauge.INDEFINITE); return null; } });
        check("Gauge.setValue(99) interactive", new Case() { public Object run() { interactive.setValue(99); return null; } });
        state("interactive", interactive.getValue() + "/" + interactive.getMaxValue());
        check("Gauge.setValue(4) INDEFINITE", new Case() { public Object run() { indefinite.setValue(4); return null; } });
        check("Gauge.setValue(-1) INDEFINITE", new Case() { public Object run() { indefinite.setValue(-1); return null; } });
        check("Gauge.setMaxValue(-5)", new Case() { public Object run() { indefinite.setMaxValue(-5); return null; } });
        state("indefinite", indefinite.getValue() + "/" + indefinite.getMaxValue());
        final Alert alert = new Alert("a");
        final Gauge indicator = new Gauge(null, false, Gauge.INDEFINITE, Gauge.CONTINUOUS_RUNNING);
        alert.setIndicator(indicator);
        check("indicator setLayout", new Case() { public Object run() { indicator.setLayout(Item.LAYOUT_CENTER); return null; } });
        check("indicator setPreferredSize", new Case() { public Object run() { indicator.setPreferredSize(10, 10); return null; } });
        check("indicator addCommand", new Case() { public Object run() { indicator.addCommand(new Command("c", Command.ITEM, 1)); return null; } });
        check("indicator setDefaultCommand", new Case() { public Object run() { indicator.setDefaultCommand(new Command("c", Command.ITEM, 1)); return null; } });
        check("indicator setItemCommandListener", new Case() { public Object run() { indicator.setItemCommandListener(null); return null; } });
        check("Alert.setIndicator(interactive)", new Case() { public Object run() { new Alert("b").setIndicator(new Gauge(null, true, 5, 1)); return null; } });
        check("Alert.setIndicator(labelled)", new Case() { public Object run() { new Alert("b").setIndicator(new Gauge("l", false, 5, 1)); return null; } });
        check("Alert.setIndicator(another's)", new Case() { public Object run() { new Alert("b").setIndicator(indicator); return null; } });
        final Gauge inForm = new Gauge(null, false, 5, 1);
        new Form("f").append(inForm);
        check("Alert.setIndicator(in a Form)", new Case() { public Object run() { new Alert("b").setIndicator(inForm); return null; } });
        final Gauge sized = new Gauge(null, false, 5, 1);
        sized.setPreferredSize(20, -1);
        check("Alert.setIndicator(sized)", new Case() { public Object run() { new Alert("b").setIndicator(sized); return null; } });
        final Gauge laidOut = new Gauge(null, false, 5, 1);
        laidOut.setLayout(Item.LAYOUT_RIGHT);
        check("Alert.setIndicator(laid out)", new Case() { public Object run() { new Alert("b").setIndicator(laidOut); return null; } });
        final Gauge commanded = new Gauge(null, false, 5, 1);
        commanded.addCommand(new Command("c", Command.ITEM, 1));
        check("Alert.setIndicator(with a command)", new Case() { public Object run() { new Alert("b").setIndicator(commanded); return null; } });
        check("Form.append(indicator)", new Case() { public Object run() { return new Integer(new Form("f").append(indicator)); } });
    }

    static void others() {
        final Alert alert = new Alert("a", "text", null, AlertType.INFO);
        check("Alert.setTimeout(0)", new Case() { public Object run() { alert.setTimeout(0); return null; } });
        check("Alert.setTimeout(-5)", new Case() { public Object run() { alert.setTimeout(-5); return null; } });
        check("Alert.setTimeout(FOREVER)", new Case() { public Object run() { alert.setTimeout(Alert.FOREVER); return null; } });
        check("Alert.addCommand(null)", new Case() { public Object run() { alert.addCommand(null); return null; } });
        check("Alert.removeCommand(null)", new Case() { public Object run() { alert.removeCommand(null); return null; } });
        check("Alert.setIndicator(null)", new Case() { public Object run() { alert.setIndicator(null); return null; } });
        final Ticker ticker = new Ticker("t");
        check("Ticker.setString(null)", new Case() { public Object run() { ticker.setString(null); return null; } });
        state("ticker", ticker.getString());
        final StringItem item = new StringItem("s", "t");
        check("Item.setLayout(0x8000)", new Case() { public Object run() { item.setLayout(0x8000); return null; } });
        check("Item.setLayout(-1)", new Case() { public Object run() { item.setLayout(-1); return null; } });
        check("Item.setLayout(LAYOUT_2|all)", new Case() { public Object run() { item.setLayout(Item.LAYOUT_2 | 0x3F33); return null; } });
        check("Item.setPreferredSize(-2, 0)", new Case() { public Object run() { item.setPreferredSize(-2, 0); return null; } });
        check("Item.setPreferredSize(0, -2)", new Case() { public Object run() { item.setPreferredSize(0, -2); return null; } });
        check("Item.setPreferredSize(-1, -1)", new Case() { public Object run() { item.setPreferredSize(-1, -1); return null; } });
        check("Item.addCommand(null)", new Case() { public Object run() { item.addCommand(null); return null; } });
        check("Item.setDefaultCommand(null)", new Case() { public Object run() { item.setDefaultCommand(null); return null; } });
        check("StringItem.setFont(null)", new Case() { public Object run() { item.setFont(null); return null; } });
        check("ImageItem.setLayout(0x8000)", new Case() { public Object run() { new ImageItem("i", null, 0, null).setLayout(0x8000); return null; } });
        final Spacer spacer = new Spacer(1, 1);
        check("Spacer.setMinimumSize(-1, 0)", new Case() { public Object run() { spacer.setMinimumSize(-1, 0); return null; } });
        check("Spacer.setLabel", new Case() { public Object run() { spacer.setLabel("l"); return null; } });
        check("Spacer.addCommand", new Case() { public Object run() { spacer.addCommand(new Command("c", Command.ITEM, 1)); return null; } });
        check("Spacer.setDefaultCommand", new Case() { public Object run() { spacer.setDefaultCommand(new Command("c", Command.ITEM, 1)); return null; } });
        final DateField date = new DateField("d", DateField.DATE);
        check("DateField.setInputMode(0)", new Case() { public Object run() { date.setInputMode(0); return null; } });
        check("DateField.setInputMode(4)", new Case() { public Object run() { date.setInputMode(4); return null; } });
        state("date mode", new Integer(date.getInputMode()));
        final List list = new List("l", Choice.IMPLICIT);
        check("List.addCommand(null)", new Case() { public Object run() { list.addCommand(null); return null; } });
        check("List.setSelectCommand(null)", new Case() { public Object run() { list.setSelectCommand(null); return null; } });
        check("List.removeCommand(null)", new Case() { public Object run() { list.removeCommand(null); return null; } });
        check("Form.setItemStateListener(null)", new Case() { public Object run() { new Form("f").setItemStateListener(null); return null; } });
    }
}

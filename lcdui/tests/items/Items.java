import java.util.Calendar;
import java.util.Date;
import java.util.TimeZone;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.ChoiceGroup;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CustomItem;
import javax.microedition.lcdui.DateField;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Gauge;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.ImageItem;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.Spacer;
import javax.microedition.lcdui.StringItem;
import javax.microedition.lcdui.TextBox;
import javax.microedition.lcdui.TextField;

/**
 * The Java side of forms and items without a screen: the argument checks and state rules of
 * Item, Form, the choice models, the text buffers, Gauge, DateField, StringItem, Spacer, Alert
 * and Command, and the key table as Canvas and CustomItem answer it. One line per case: its name
 * and what happened.
 */
public class Items {
    interface Case {
        Object run() throws Throwable;
    }

    static void check(String name, Case c) {
        String out;
        try {
            out = String.valueOf(c.run());
        } catch (Throwable t) {
            String n = t.getClass().getName();
            out = n.substring(n.lastIndexOf('.') + 1);
        }
        System.out.println(name + ": " + out);
    }

    static String flags(boolean[] f) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < f.length; i++) {
            b.append(f[i] ? '1' : '0');
        }
        return b.toString();
    }

    public static void main(String[] args) {
        items();
        forms();
        choices();
        texts();
        gauges();
        dates();
        simpleItems();
        alerts();
        commands();
        keyTables();
    }

    static final Canvas CANVAS = new Canvas() {
        protected void paint(Graphics g) {
        }
    };

    static final CustomItem CUSTOM = new CustomItem(null) {
        protected int getMinContentWidth() {
            return 1;
        }

        protected int getMinContentHeight() {
            return 1;
        }

        protected int getPrefContentWidth(int h) {
            return 1;
        }

        protected int getPrefContentHeight(int w) {
            return 1;
        }

        protected void paint(Graphics g, int w, int h) {
        }

        public int getGameAction(int keyCode) {
            return super.getGameAction(keyCode);
        }
    };

    /**
     * The key table at its edges: code 0 is no key for either; Canvas refuses codes from 65536 on,
     * CustomItem has no upper bound; a code without an entry answers -1; action numbers that name
     * no game action have no key, and 13 is out of range.
     */
    static void keyTables() {
        final int[] codes = {0, 65536, 70000, -9, 48, 53, -5};
        for (int i = 0; i < codes.length; i++) {
            final int code = codes[i];
            check("Canvas.getGameAction(" + code + ")", new Case() {
                public Object run() {
                    return new Integer(CANVAS.getGameAction(code));
                }
            });
            check("CustomItem.getGameAction(" + code + ")", new Case() {
                public Object run() {
                    return new Integer(CUSTOM.getGameAction(code));
                }
            });
        }
        final int[] actions = {Canvas.UP, 3, 4, Canvas.GAME_D, 13, 0};
        for (int i = 0; i < actions.length; i++) {
            final int action = actions[i];
            check("getKeyCode(" + action + ")", new Case() {
                public Object run() {
                    return new Integer(CANVAS.getKeyCode(action));
                }
            });
        }
        final int[] named = {65, -9, 65536};
        for (int i = 0; i < named.length; i++) {
            final int code = named[i];
            check("getKeyName(" + code + ")", new Case() {
                public Object run() {
                    String name = CANVAS.getKeyName(code);
                    return name.length() == 1 ? "char " + Integer.toHexString(name.charAt(0)) : name;
                }
            });
        }
    }

    static void items() {
        check("setLayout 0x8000", new Case() {
            public Object run() {
                StringItem s = new StringItem(null, "x");
                try {
                    s.setLayout(0x8000);
                } catch (IllegalArgumentException e) {
                    return "IllegalArgumentException, layout " + s.getLayout();
                }
                return "accepted";
            }
        });
        check("setLayout 0x7F33", new Case() {
            public Object run() {
                StringItem s = new StringItem(null, "x");
                s.setLayout(0x7F33);
                return Integer.toHexString(s.getLayout());
            }
        });
        check("setPreferredSize -2", new Case() {
            public Object run() {
                new StringItem(null, "x").setPreferredSize(-2, 10);
                return "accepted";
            }
        });
        check("locked width below minimum", new Case() {
            public Object run() {
                StringItem s = new StringItem(null, "x");
                s.setPreferredSize(5, -1);
                return s.getPreferredWidth() + " min " + s.getMinimumWidth();
            }
        });
        check("addCommand twice, removeCommand null", new Case() {
            public Object run() {
                StringItem s = new StringItem(null, "x");
                Command c = new Command("A", Command.ITEM, 1);
                s.addCommand(c);
                s.addCommand(c);
                s.removeCommand(null);
                s.removeCommand(c);
                s.removeCommand(c);
                return "ok";
            }
        });
        check("notifyStateChanged without form", new Case() {
            public Object run() {
                new StringItem(null, "x").notifyStateChanged();
                return "accepted";
            }
        });
        check("addCommand null", new Case() {
            public Object run() {
                new StringItem(null, "x").addCommand(null);
                return "accepted";
            }
        });
    }

    static void forms() {
        check("insert size()+1 with null", new Case() {
            public Object run() {
                new Form("f").insert(1, null);
                return "accepted";
            }
        });
        check("insert size() appends", new Case() {
            public Object run() {
                Form f = new Form("f");
                f.append("a");
                StringItem b = new StringItem(null, "b");
                f.insert(1, b);
                return f.size() + " " + (f.get(1) == b);
            }
        });
        check("append item of another form", new Case() {
            public Object run() {
                Form f = new Form("f");
                Form g = new Form("g");
                StringItem s = new StringItem(null, "x");
                f.append(s);
                try {
                    g.append(s);
                } catch (IllegalStateException e) {
                    return "IllegalStateException " + f.size() + " " + g.size();
                }
                return "accepted";
            }
        });
        check("set(i, get(i))", new Case() {
            public Object run() {
                Form f = new Form("f");
                f.append("a");
                f.set(0, f.get(0));
                return "accepted";
            }
        });
        check("alignments 0, CENTER, 0", new Case() {
            public Object run() {
                Form f = new Form("f");
                StringItem a = new StringItem(null, "a");
                StringItem b = new StringItem(null, "b");
                StringItem c = new StringItem(null, "c");
                b.setLayout(Item.LAYOUT_CENTER);
                f.append(a);
                f.append(b);
                f.append(c);
                return a.getLayout() + " " + b.getLayout() + " " + c.getLayout();
            }
        });
        check("alignment travels without the other bits", new Case() {
            public Object run() {
                // c has its own NEWLINE_BEFORE and EXPAND; b's RIGHT reaches it, the bits stay.
                Form f = new Form("f");
                StringItem a = new StringItem(null, "a");
                StringItem b = new StringItem(null, "b");
                f.append(a);
                f.append(b);
                StringItem c = new StringItem(null, "c");
                f.append(c);
                c.setLayout(Item.LAYOUT_NEWLINE_BEFORE | Item.LAYOUT_EXPAND);
                StringItem d = new StringItem(null, "d");
                d.setLayout(Item.LAYOUT_RIGHT | Item.LAYOUT_SHRINK);
                f.insert(2, d);
                return Integer.toHexString(d.getLayout()) + " " + Integer.toHexString(c.getLayout());
            }
        });
        check("delete out of range", new Case() {
            public Object run() {
                new Form("f").delete(0);
                return "accepted";
            }
        });
        check("delete frees the item", new Case() {
            public Object run() {
                Form f = new Form("f");
                Form g = new Form("g");
                StringItem s = new StringItem(null, "x");
                f.append(s);
                f.deleteAll();
                g.append(s);
                return f.size() + " " + g.size();
            }
        });
        check("Form(title, null array)", new Case() {
            public Object run() {
                return String.valueOf(new Form("f", null).size());
            }
        });
        check("Form(title, [a, null])", new Case() {
            public Object run() {
                new Form("f", new Item[] {new StringItem(null, "a"), null});
                return "accepted";
            }
        });
    }

    static void choices() {
        check("exclusive delete selected last", new Case() {
            public Object run() {
                ChoiceGroup c = new ChoiceGroup("c", ChoiceGroup.EXCLUSIVE, new String[] {"P", "Q", "R"}, null);
                c.setSelectedIndex(2, true);
                c.delete(2);
                return String.valueOf(c.getSelectedIndex());
            }
        });
        check("exclusive delete before selected", new Case() {
            public Object run() {
                ChoiceGroup c = new ChoiceGroup("c", ChoiceGroup.EXCLUSIVE, new String[] {"P", "Q", "R"}, null);
                c.setSelectedIndex(2, true);
                c.delete(0);
                return c.getSelectedIndex() + " " + c.getString(c.getSelectedIndex());
            }
        });
        check("exclusive delete selected middle", new Case() {
            public Object run() {
                ChoiceGroup c = new ChoiceGroup("c", ChoiceGroup.EXCLUSIVE, new String[] {"P", "Q", "R"}, null);
                c.setSelectedIndex(1, true);
                c.delete(1);
                return c.getString(c.getSelectedIndex());
            }
        });
        check("exclusive all false", new Case() {
            public Object run() {
                ChoiceGroup c = new ChoiceGroup("c", ChoiceGroup.EXCLUSIVE, new String[] {"P", "Q"}, null);
                c.setSelectedIndex(1, true);
                c.setSelectedFlags(new boolean[2]);
                return String.valueOf(c.getSelectedIndex());
            }
        });
        check("exclusive unselect", new Case() {
            public Object run() {
                ChoiceGroup c = new ChoiceGroup("c", ChoiceGroup.EXCLUSIVE, new String[] {"P", "Q"}, null);
                c.setSelectedIndex(1, true);
                c.setSelectedIndex(1, false);
                return String.valueOf(c.getSelectedIndex());
            }
        });
        check("multiple delete then append", new Case() {
            public Object run() {
                ChoiceGroup c = new ChoiceGroup("c", ChoiceGroup.MULTIPLE, new String[] {"A", "B", "C"}, null);
                c.setSelectedIndex(2, true);
                c.delete(0);
                c.append("D", null);
                boolean[] f = new boolean[3];
                c.getSelectedFlags(f);
                return flags(f);
            }
        });
        check("multiple insert keeps the last selection", new Case() {
            public Object run() {
                ChoiceGroup c = new ChoiceGroup("c", ChoiceGroup.MULTIPLE, new String[] {"A", "B", "C"}, null);
                c.setSelectedIndex(2, true);
                c.insert(0, "Z", null);
                boolean[] f = new boolean[4];
                c.getSelectedFlags(f);
                return flags(f);
            }
        });
        check("font insert keeps the last font", new Case() {
            public Object run() {
                ChoiceGroup c = new ChoiceGroup("c", ChoiceGroup.MULTIPLE, new String[] {"A", "B"}, null);
                Font bold = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_BOLD, Font.SIZE_LARGE);
                c.setFont(1, bold);
                c.insert(0, "Z", null);
                return String.valueOf(c.getFont(2) == bold);
            }
        });
        check("getSelectedFlags longer array", new Case() {
            public Object run() {
                ChoiceGroup c = new ChoiceGroup("c", ChoiceGroup.EXCLUSIVE, new String[] {"A"}, null);
                boolean[] f = new boolean[] {false, true, true};
                return c.getSelectedFlags(f) + " " + flags(f);
            }
        });
        check("init 3 strings 2 images", new Case() {
            public Object run() {
                new List("l", List.EXCLUSIVE, new String[] {"a", "b", "c"}, new Image[2]);
                return "accepted";
            }
        });
        check("List POPUP", new Case() {
            public Object run() {
                new List("l", ChoiceGroup.POPUP);
                return "accepted";
            }
        });
        check("ChoiceGroup IMPLICIT", new Case() {
            public Object run() {
                new ChoiceGroup("c", List.IMPLICIT);
                return "accepted";
            }
        });
        check("ChoiceGroup POPUP", new Case() {
            public Object run() {
                ChoiceGroup c = new ChoiceGroup("c", ChoiceGroup.POPUP, new String[] {"a", "b"}, null);
                return String.valueOf(c.getSelectedIndex());
            }
        });
        check("getFont default", new Case() {
            public Object run() {
                ChoiceGroup c = new ChoiceGroup("c", ChoiceGroup.EXCLUSIVE, new String[] {"a"}, null);
                c.setFont(0, null);
                return String.valueOf(c.getFont(0) == Font.getFont(0, 0, 0));
            }
        });
        check("MULTIPLE getSelectedIndex", new Case() {
            public Object run() {
                List l = new List("l", List.MULTIPLE, new String[] {"a"}, null);
                l.setSelectedIndex(0, true);
                return String.valueOf(l.getSelectedIndex());
            }
        });
        check("setFitPolicy 3", new Case() {
            public Object run() {
                new List("l", List.IMPLICIT).setFitPolicy(3);
                return "accepted";
            }
        });
        check("isSelected out of range", new Case() {
            public Object run() {
                new List("l", List.IMPLICIT).isSelected(0);
                return "accepted";
            }
        });
    }

    static void texts() {
        check("NUMERIC 12a", new Case() {
            public Object run() {
                new TextField(null, "12a", 10, TextField.NUMERIC);
                return "accepted";
            }
        });
        check("NUMERIC -12 and empty", new Case() {
            public Object run() {
                return new TextField(null, "-12", 10, TextField.NUMERIC).getString() + "|"
                        + new TextField(null, "", 10, TextField.NUMERIC).getString() + "|";
            }
        });
        check("NUMERIC lone minus", new Case() {
            public Object run() {
                new TextField(null, "-", 10, TextField.NUMERIC);
                return "accepted";
            }
        });
        check("DECIMAL forms", new Case() {
            public Object run() {
                String[] t = {"-.5", "5.", ".5", "-", ".", "1.2.3"};
                StringBuffer b = new StringBuffer();
                for (int i = 0; i < t.length; i++) {
                    try {
                        new TextField(null, t[i], 10, TextField.DECIMAL);
                        b.append(t[i]).append(" ok; ");
                    } catch (IllegalArgumentException e) {
                        b.append(t[i]).append(" refused; ");
                    }
                }
                return b.toString();
            }
        });
        check("PHONENUMBER, EMAILADDR and URL forms", new Case() {
            public Object run() {
                int[] modes = {TextField.PHONENUMBER, TextField.EMAILADDR, TextField.URL};
                String[] t = {"+44 (20) 7946-0958", "*31#", "12p34w5", "call me", "12.5", "a@b.c"};
                StringBuffer b = new StringBuffer();
                for (int m = 0; m < modes.length; m++) {
                    for (int i = 0; i < t.length; i++) {
                        try {
                            TextBox box = new TextBox(null, "", 30, modes[m]);
                            box.setString(t[i]);
                            b.append(box.getString().equals(t[i]) ? "ok; " : "changed; ");
                        } catch (IllegalArgumentException e) {
                            b.append("refused; ");
                        }
                    }
                    b.append("| ");
                }
                return b.toString();
            }
        });
        check("setConstraints PHONENUMBER on 12a and on +1 2", new Case() {
            public Object run() {
                TextField a = new TextField(null, "12a", 10, TextField.ANY);
                a.setConstraints(TextField.PHONENUMBER);
                TextField b = new TextField(null, "+1 2", 10, TextField.ANY);
                b.setConstraints(TextField.PHONENUMBER);
                return "[" + a.getString() + "] [" + b.getString() + "]";
            }
        });
        check("setConstraints NUMERIC on abc", new Case() {
            public Object run() {
                TextField t = new TextField(null, "abc", 10, TextField.ANY);
                t.setConstraints(TextField.NUMERIC);
                return "[" + t.getString() + "]";
            }
        });
        check("setMaxSize 40000", new Case() {
            public Object run() {
                return String.valueOf(new TextField(null, "", 10, TextField.ANY).setMaxSize(40000));
            }
        });
        check("setMaxSize 2 on 12345", new Case() {
            public Object run() {
                TextField t = new TextField(null, "12345", 10, TextField.ANY);
                return t.setMaxSize(2) + " " + t.getString();
            }
        });
        check("setMaxSize 1 on NUMERIC -5", new Case() {
            public Object run() {
                TextField t = new TextField(null, "-5", 10, TextField.NUMERIC);
                t.setMaxSize(2);
                try {
                    t.setMaxSize(1);
                } catch (IllegalArgumentException e) {
                    return "IllegalArgumentException " + t.getString() + " " + t.getMaxSize();
                }
                return "accepted";
            }
        });
        check("insert at 99 and -3", new Case() {
            public Object run() {
                TextBox t = new TextBox(null, "ab", 10, TextField.ANY);
                t.insert("x", 99);
                t.insert("y", -3);
                return t.getString();
            }
        });
        check("delete(1, 5) on abc", new Case() {
            public Object run() {
                new TextField(null, "abc", 10, TextField.ANY).delete(1, 5);
                return "accepted";
            }
        });
        check("setString null, too long", new Case() {
            public Object run() {
                TextField t = new TextField(null, "abc", 3, TextField.ANY);
                t.setString(null);
                String empty = "[" + t.getString() + "]";
                try {
                    t.setString("abcd");
                } catch (IllegalArgumentException e) {
                    return empty + " IllegalArgumentException";
                }
                return empty + " accepted";
            }
        });
        check("setChars(data, 2, 3)", new Case() {
            public Object run() {
                TextField t = new TextField(null, "old", 10, TextField.ANY);
                t.setChars("abcdefg".toCharArray(), 2, 3);
                return t.getString();
            }
        });
        check("caret off screen", new Case() {
            public Object run() {
                return String.valueOf(new TextField(null, "abc", 10, TextField.ANY).getCaretPosition());
            }
        });
        check("maxSize 0, mode 6", new Case() {
            public Object run() {
                String r = "";
                try {
                    new TextBox(null, "", 0, 0);
                } catch (IllegalArgumentException e) {
                    r += "IllegalArgumentException ";
                }
                try {
                    new TextBox(null, "", 5, 6);
                } catch (IllegalArgumentException e) {
                    r += "IllegalArgumentException";
                }
                return r;
            }
        });
    }

    static void gauges() {
        check("Gauge(null, true, 0, 0)", new Case() {
            public Object run() {
                new Gauge(null, true, 0, 0);
                return "accepted";
            }
        });
        check("Gauge(null, false, -1, 4)", new Case() {
            public Object run() {
                new Gauge(null, false, -1, 4);
                return "accepted";
            }
        });
        check("Gauge(null, false, -1, 3)", new Case() {
            public Object run() {
                return String.valueOf(new Gauge(null, false, -1, 3).getValue());
            }
        });
        check("clamping", new Case() {
            public Object run() {
                Gauge g = new Gauge(null, true, 10, 0);
                g.setValue(15);
                int a = g.getValue();
                g.setValue(-3);
                return a + " " + g.getValue();
            }
        });
        check("setMaxValue 5 at 8", new Case() {
            public Object run() {
                Gauge g = new Gauge(null, true, 10, 8);
                g.setMaxValue(5);
                return String.valueOf(g.getValue());
            }
        });
        check("setMaxValue -1 non-interactive", new Case() {
            public Object run() {
                Gauge g = new Gauge(null, false, 10, 8);
                g.setMaxValue(Gauge.INDEFINITE);
                return String.valueOf(g.getValue());
            }
        });
        check("indicator refuses setLabel", new Case() {
            public Object run() {
                Gauge g = new Gauge(null, false, 10, 1);
                new Alert("a").setIndicator(g);
                g.setLabel("x");
                return "accepted";
            }
        });
    }

    static void dates() {
        final TimeZone gmt = TimeZone.getTimeZone("GMT");
        check("DATE drops the time", new Case() {
            public Object run() {
                DateField d = new DateField(null, DateField.DATE, gmt);
                d.setDate(new Date(86400000L * 10000 + (14 * 3600 + 35 * 60 + 12) * 1000L + 345));
                return String.valueOf(d.getDate().getTime() - 86400000L * 10000);
            }
        });
        check("TIME two days ahead", new Case() {
            public Object run() {
                DateField d = new DateField(null, DateField.TIME, gmt);
                d.setDate(new Date(System.currentTimeMillis() + 2 * 86400000L));
                return String.valueOf(d.getDate());
            }
        });
        check("TIME keeps the time on 1970-01-01", new Case() {
            public Object run() {
                DateField d = new DateField(null, DateField.TIME, gmt);
                d.setDate(new Date(86400000L * 10000 + 3600000L * 5 + 60000 * 7 + 999));
                return String.valueOf(d.getDate().getTime());
            }
        });
        check("setInputMode 4", new Case() {
            public Object run() {
                new DateField(null, DateField.DATE).setInputMode(4);
                return "accepted";
            }
        });
        check("DATE_TIME drops seconds", new Case() {
            public Object run() {
                DateField d = new DateField(null, DateField.DATE_TIME, gmt);
                d.setDate(new Date(123456789L));
                Calendar c = Calendar.getInstance(gmt);
                c.setTime(d.getDate());
                return c.get(Calendar.HOUR_OF_DAY) + ":" + c.get(Calendar.MINUTE) + ":" + c.get(Calendar.SECOND);
            }
        });
    }

    static void simpleItems() {
        check("StringItem appearance", new Case() {
            public Object run() {
                StringItem s = new StringItem(null, "x", Item.PLAIN);
                Command c = new Command("Go", Command.ITEM, 1);
                s.addCommand(c);
                s.removeCommand(c);
                return String.valueOf(s.getAppearanceMode());
            }
        });
        check("StringItem mode 3", new Case() {
            public Object run() {
                new StringItem(null, "x", 3);
                return "accepted";
            }
        });
        check("Spacer wider than the screen", new Case() {
            public Object run() {
                Spacer s = new Spacer(5000, 10);
                return String.valueOf(s.getMinimumWidth());
            }
        });
        check("Spacer(-1, 0)", new Case() {
            public Object run() {
                new Spacer(-1, 0);
                return "accepted";
            }
        });
        check("Spacer addCommand", new Case() {
            public Object run() {
                new Spacer(1, 1).addCommand(new Command("x", Command.ITEM, 1));
                return "accepted";
            }
        });
        check("ImageItem bad layout", new Case() {
            public Object run() {
                new ImageItem(null, null, 0x8000, null);
                return "accepted";
            }
        });
        check("ImageItem keeps the image as given", new Case() {
            public Object run() {
                Image img = Image.createImage(3, 3);
                ImageItem i = new ImageItem(null, img, 0, "alt");
                return String.valueOf(i.getImage() == img);
            }
        });
        check("StringItem default font", new Case() {
            public Object run() {
                return String.valueOf(new StringItem(null, "x").getFont() == Font.getFont(0, 0, 0));
            }
        });
    }

    static void alerts() {
        check("new Alert", new Case() {
            public Object run() {
                Alert a = new Alert("a");
                return a.getTimeout() + " " + a.getDefaultTimeout();
            }
        });
        check("setTimeout 0, -1, -2", new Case() {
            public Object run() {
                Alert a = new Alert("a");
                String r = "";
                try {
                    a.setTimeout(0);
                } catch (IllegalArgumentException e) {
                    r += "IAE ";
                }
                try {
                    a.setTimeout(-1);
                } catch (IllegalArgumentException e) {
                    r += "IAE ";
                }
                a.setTimeout(Alert.FOREVER);
                return r + a.getTimeout();
            }
        });
        check("two commands are modal", new Case() {
            public Object run() {
                Alert a = new Alert("a");
                a.addCommand(new Command("A", Command.OK, 1));
                a.addCommand(new Command("B", Command.CANCEL, 1));
                a.setTimeout(3000);
                return String.valueOf(a.getTimeout());
            }
        });
        check("one command times out", new Case() {
            public Object run() {
                Alert a = new Alert("a");
                a.addCommand(new Command("A", Command.OK, 1));
                a.setTimeout(3000);
                return String.valueOf(a.getTimeout());
            }
        });
        check("indicator rules", new Case() {
            public Object run() {
                Alert a = new Alert("a");
                String r = "";
                Gauge[] bad = {new Gauge(null, true, 5, 0), new Gauge("label", false, 5, 0), new Gauge(null, false, 5, 0)};
                new Form("f").append(bad[2]);
                for (int i = 0; i < bad.length; i++) {
                    try {
                        a.setIndicator(bad[i]);
                        r += "accepted ";
                    } catch (IllegalArgumentException e) {
                        r += "IAE ";
                    }
                }
                Gauge g = new Gauge(null, false, 5, 0);
                a.setIndicator(g);
                try {
                    new Alert("b").setIndicator(g);
                } catch (IllegalArgumentException e) {
                    r += "second IAE ";
                }
                a.setIndicator(null);
                new Alert("b").setIndicator(g);
                return r + "detached";
            }
        });
        check("playSound(null)", new Case() {
            public Object run() {
                AlertType.ERROR.playSound(null);
                return "accepted";
            }
        });
        check("Alert text and type", new Case() {
            public Object run() {
                Alert a = new Alert("t", "text", null, AlertType.WARNING);
                return a.getString() + " " + (a.getType() == AlertType.WARNING) + " " + a.getImage();
            }
        });
    }

    static void commands() {
        check("Command null label", new Case() {
            public Object run() {
                new Command(null, Command.OK, 1);
                return "accepted";
            }
        });
        check("Command types 0 and 9", new Case() {
            public Object run() {
                String r = "";
                try {
                    new Command("a", 0, 1);
                } catch (IllegalArgumentException e) {
                    r += "IAE ";
                }
                try {
                    new Command("a", 9, 1);
                } catch (IllegalArgumentException e) {
                    r += "IAE ";
                }
                return r + new Command("a", Command.OK, -5).getPriority() + " " + new Command("a", 1, 1).getLongLabel();
            }
        });
    }
}

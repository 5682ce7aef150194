package mivoforms;

import javax.microedition.lcdui.ChoiceGroup;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Gauge;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.StringItem;
import javax.microedition.lcdui.Ticker;
import javax.microedition.io.file.FileSystemListener;
import javax.microedition.io.file.FileSystemRegistry;
import javax.microedition.midlet.MIDlet;

/**
 * The peer maps and screens as the debug dump prints them: a Form with a ticker, three items and
 * two commands, then an EXCLUSIVE List. Every object names itself (toString), so the dump is the
 * same on every run. Go switches to the List and then keeps the event thread busy until a storage
 * card comes, so that a dump the script asks for meanwhile carries the Form's handle, which the
 * switch drops. (The card is the script's signal that it has asked: its notice reaches the MIDlet
 * on another thread than the busy one, which the dump and the keys wait behind.)
 */
public class DumpMIDlet extends MIDlet implements CommandListener, FileSystemListener {
    private final Object cardLock = new Object();
    private boolean cardIn;

    private final Command go = new Command("Go", Command.SCREEN, 1) {
        public String toString() {
            return "go";
        }
    };
    private final Command quit = new Command("Quit", Command.EXIT, 1) {
        public String toString() {
            return "quit";
        }
    };

    protected void startApp() {
        Form form = new Form("Dump") {
            public String toString() {
                return "form";
            }
        };
        form.setTicker(new Ticker("News"));
        form.append(new StringItem("Name", "text") {
            public String toString() {
                return "name";
            }
        });
        form.append(new Gauge("Level", true, 10, 3) {
            public String toString() {
                return "level";
            }
        });
        form.append(new ChoiceGroup("Pick", ChoiceGroup.EXCLUSIVE, new String[] {"a", "b"}, null) {
            public String toString() {
                return "pick";
            }
        });
        form.addCommand(go);
        form.addCommand(quit);
        form.setCommandListener(this);
        FileSystemRegistry.addFileSystemListener(this);
        Display.getDisplay(this).setCurrent(form);
    }

    public void rootChanged(int state, String rootName) {
        synchronized (cardLock) {
            cardIn = true;
            cardLock.notifyAll();
        }
    }

    public void commandAction(Command c, Displayable d) {
        System.out.println("command " + c.getLabel());
        if (c != go) {
            return;
        }
        List list = new List("List", List.EXCLUSIVE, new String[] {"one", "two"}, null) {
            public String toString() {
                return "list";
            }
        };
        list.setSelectedIndex(1, true);
        list.addCommand(quit);
        list.setCommandListener(this);
        Display.getDisplay(this).setCurrent(list);
        synchronized (cardLock) {
            while (!cardIn) {
                try {
                    cardLock.wait();
                } catch (InterruptedException e) {
                }
            }
        }
        System.out.println("switching");
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

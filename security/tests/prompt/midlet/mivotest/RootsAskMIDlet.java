package mivotest;

import java.util.Enumeration;

import javax.microedition.io.Connector;
import javax.microedition.io.file.FileConnection;
import javax.microedition.io.file.FileSystemRegistry;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;

/**
 * A file browser's first screen: List (from its command handler, on the event thread) opens every
 * root for reading and prints what it finds, as a browser listing the roots does. The script
 * answers the first listing's one question "yes" and the second one's "no, this time"; every root
 * of a listing has the answer of that one question.
 */
public class RootsAskMIDlet extends MIDlet implements CommandListener {
    private final Command list = new Command("List", Command.OK, 1);
    private final Command exit = new Command("Exit", Command.EXIT, 1);

    protected void startApp() {
        Form f = new Form("Roots");
        f.addCommand(list);
        f.addCommand(exit);
        f.setCommandListener(this);
        Display.getDisplay(this).setCurrent(f);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void commandAction(Command c, Displayable d) {
        if (c == exit) {
            notifyDestroyed();
            return;
        }
        StringBuffer line = new StringBuffer("listing:");
        for (Enumeration e = FileSystemRegistry.listRoots(); e.hasMoreElements();) {
            String root = (String) e.nextElement();
            line.append(' ').append(root);
            try {
                FileConnection fc = (FileConnection) Connector.open("file:///" + root, Connector.READ);
                line.append(fc.exists() ? " read" : " missing");
                fc.close();
            } catch (SecurityException x) {
                line.append(" SecurityException");
            } catch (Exception x) {
                line.append(' ').append(x);
            }
        }
        System.out.println(line);
    }
}

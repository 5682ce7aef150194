package mivotest;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Graphics;
import javax.microedition.midlet.MIDlet;

/**
 * A Canvas with three commands: the soft keys choose its commands, the right key opens the menu
 * of the others, and while the menu is open the keys go to the menu; a soft key that serves a
 * command or the menu never reaches the Canvas as a key. Help switches full-screen mode, where the
 * right key opens a menu of every command and the unlabelled left key is the Canvas's; 8 drops
 * Stop (the right key then fires Help itself), 0 drops the listener (the menu still opens, its
 * commands go nowhere) and 9 drops every command (the right key is the Canvas's key again). Keys,
 * pen and commands are printed.
 */
public class CommandsMIDlet extends MIDlet implements CommandListener {
    private final Command ok = new Command("Ok", Command.OK, 1);
    private final Command stop = new Command("Stop", Command.STOP, 1);
    private final Command help = new Command("Help", Command.HELP, 1);
    private Pad pad;

    protected void startApp() {
        pad = new Pad();
        pad.addCommand(stop);
        pad.addCommand(help);
        pad.addCommand(ok);
        pad.setCommandListener(this);
        Display.getDisplay(this).setCurrent(pad);
    }

    public void commandAction(Command c, Displayable d) {
        System.out.println("command " + c.getLabel());
        if (c == help) {
            pad.full = !pad.full;
            pad.setFullScreenMode(pad.full);
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    final class Pad extends Canvas {
        boolean full;

        protected void paint(Graphics g) {
            g.setColor(0x204080);
            g.fillRect(0, 0, getWidth(), getHeight());
            g.setColor(0xFFFFFF);
            g.drawString(full ? "full screen" : "with bars", 10, 10, Graphics.TOP | Graphics.LEFT);
        }

        protected void keyPressed(int keyCode) {
            System.out.println("keyPressed " + keyCode);
            if (keyCode == KEY_NUM8) {
                removeCommand(stop);
            } else if (keyCode == KEY_NUM0) {
                setCommandListener(null);
            } else if (keyCode == KEY_NUM9) {
                removeCommand(ok);
                removeCommand(stop);
                removeCommand(help);
            }
        }

        protected void keyReleased(int keyCode) {
            System.out.println("keyReleased " + keyCode);
        }

        protected void pointerPressed(int x, int y) {
            System.out.println("pointerPressed " + x + " " + y);
        }

        protected void pointerReleased(int x, int y) {
            System.out.println("pointerReleased " + x + " " + y);
        }
    }
}

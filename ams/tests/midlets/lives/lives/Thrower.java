package lives;

import java.util.Timer;
import java.util.TimerTask;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.ItemStateListener;
import javax.microedition.lcdui.TextField;
import javax.microedition.midlet.MIDlet;

/**
 * Every kind of callback throws once and the MIDlet goes on: the first paint (a
 * RuntimeException), the paint after '1' (a NullPointerException), keyPressed ('2'), a TimerTask
 * ('3'), a thread's run ('4'), a callSerially Runnable ('5'); '6' shows a Form whose typed digit
 * (itemStateChanged) and Go command (commandAction) throw; its Done command says the MIDlet is
 * alive and ends it. Each callback prints its name first.
 */
public class Thrower extends MIDlet implements CommandListener, ItemStateListener {
    private final Command go = new Command("Go", Command.OK, 1);
    private final Command done = new Command("Done", Command.BACK, 1);
    private Display display;
    /** The next paint throws: 1 a RuntimeException (the first paint), 2 a NullPointerException. */
    private int failNext = 1;

    protected void startApp() {
        display = Display.getDisplay(this);
        display.setCurrent(new Board());
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void commandAction(Command c, Displayable d) {
        System.out.println("commandAction " + c.getLabel());
        if (c == go) {
            throw new IllegalStateException("commandAction");
        }
        System.out.println("alive");
        notifyDestroyed();
    }

    public void itemStateChanged(Item item) {
        System.out.println("itemStateChanged");
        throw new RuntimeException("itemStateChanged");
    }

    final class Board extends Canvas {
        protected void paint(Graphics g) {
            // How often the screen is painted is the system's: only the paints that throw say so.
            int failure = failNext;
            failNext = 0;
            if (failure == 1) {
                System.out.println("paint");
                throw new RuntimeException("paint");
            }
            if (failure == 2) {
                System.out.println("paint after 1");
                String none = null;
                none.length();
            }
            g.setColor(0x204080);
            g.fillRect(0, 0, getWidth(), getHeight());
        }

        protected void keyPressed(int key) {
            System.out.println("keyPressed " + (char) key);
            if (key == KEY_NUM1) {
                failNext = 2;
                repaint();
            } else if (key == KEY_NUM2) {
                throw new ArrayIndexOutOfBoundsException("keyPressed");
            } else if (key == KEY_NUM3) {
                new Timer().schedule(new TimerTask() {
                    public void run() {
                        System.out.println("TimerTask");
                        throw new RuntimeException("TimerTask");
                    }
                }, 10);
            } else if (key == KEY_NUM4) {
                new Thread() {
                    public void run() {
                        System.out.println("Thread.run");
                        throw new RuntimeException("Thread.run");
                    }
                }.start();
            } else if (key == KEY_NUM5) {
                display.callSerially(new Runnable() {
                    public void run() {
                        System.out.println("callSerially");
                        throw new RuntimeException("callSerially");
                    }
                });
            } else if (key == KEY_NUM6) {
                Form form = new Form("Thrower");
                form.append(new TextField("Digit", "", 2, TextField.NUMERIC));
                form.addCommand(go);
                form.addCommand(done);
                form.setCommandListener(Thrower.this);
                form.setItemStateListener(Thrower.this);
                display.setCurrent(form);
            }
        }
    }
}

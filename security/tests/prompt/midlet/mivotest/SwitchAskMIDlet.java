package mivotest;

import java.io.IOException;

import javax.microedition.io.Connector;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Graphics;
import javax.microedition.midlet.MIDlet;

/**
 * A MIDlet that changes its screen while a permission question of one of its threads is up, as
 * a splash thread does when its time is over, and as startApp does again on a resume: '1' on the
 * Canvas asks, then shows the Form "Menu" half a second later; that Form's "Again" asks, then shows
 * an Alert in front of the Form; its "End" ends. The question must stay in front and answerable,
 * its asker must get the answer, getCurrent must answer the MIDlet's own choice meanwhile, and the
 * screen the MIDlet chose must come after the answer.
 */
public class SwitchAskMIDlet extends MIDlet implements CommandListener {
    private Display display;
    private final Form menu = new Form("Menu");
    private final Command again = new Command("Again", Command.SCREEN, 1);
    private final Command end = new Command("End", Command.EXIT, 1);

    protected void startApp() {
        if (display != null) {
            return;
        }
        display = Display.getDisplay(this);
        menu.addCommand(again);
        menu.addCommand(end);
        menu.setCommandListener(this);
        display.setCurrent(new Canvas() {
            protected void paint(Graphics g) {
                g.setColor(0x406080);
                g.fillRect(0, 0, getWidth(), getHeight());
            }

            protected void keyPressed(int key) {
                if (key == KEY_NUM1) {
                    askThenSwitch("first", menu);
                }
            }
        });
    }

    void askThenSwitch(final String what, final Object next) {
        new Thread() {
            public void run() {
                try {
                    Connector.open("socket://127.0.0.1:1").close();
                    System.out.println(what + ": opened");
                } catch (SecurityException e) {
                    System.out.println(what + ": SecurityException");
                } catch (IOException e) {
                    System.out.println(what + ": allowed");
                }
            }
        }.start();
        new Thread() {
            public void run() {
                try {
                    Thread.sleep(500);
                } catch (InterruptedException e) {
                    // switch now
                }
                if (next instanceof Alert) {
                    display.setCurrent((Alert) next, menu);
                } else {
                    display.setCurrent(menu);
                }
                System.out.println(what + ": switched, current " + display.getCurrent().getTitle());
            }
        }.start();
    }

    public void commandAction(Command c, Displayable d) {
        if (c == again) {
            Alert notice = new Alert("Notice", "chosen while asked", null, null);
            notice.setTimeout(Alert.FOREVER);
            askThenSwitch("second", notice);
        } else if (c == end) {
            notifyDestroyed();
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

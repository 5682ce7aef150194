package hello;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.midlet.MIDlet;

/**
 * The smallest suite: says hello with its suite's name and shows a green screen until the front
 * end ends the run (headless: once everything settled). The key 0 pauses it (the task manager
 * then shows its task list).
 */
public class HelloMIDlet extends MIDlet {
    protected void startApp() {
        System.out.println("Hello from " + getAppProperty("MIDlet-Name") + " " + getAppProperty("MIDlet-Version"));
        Display display = Display.getDisplay(this);
        Canvas screen = new Canvas() {
            protected void paint(Graphics g) {
                g.setColor(0x00A000);
                g.fillRect(0, 0, getWidth(), getHeight());
            }

            protected void keyPressed(int keyCode) {
                if (keyCode == KEY_NUM0) {
                    notifyPaused();
                }
            }
        };
        display.setCurrent(screen);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

package mivoforms;

import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Graphics;
import javax.microedition.midlet.MIDlet;

/**
 * Alerts with a time-out of 2 s over a Canvas. One of 40 lines does not fit its screen: it stays
 * until the user dismisses it (its time-out becomes FOREVER). A short one (key 1 on the Canvas)
 * still times out. Each dismissal prints the alert's time-out then; a key the Canvas hears is
 * printed too, so the console shows whether the user's key or the time-out ended an alert.
 */
public class AlertsMIDlet extends MIDlet implements CommandListener {
    private Display display;
    private Behind behind;

    protected void startApp() {
        if (display != null) {
            return;
        }
        display = Display.getDisplay(this);
        behind = new Behind();
        StringBuffer text = new StringBuffer();
        for (int i = 1; i <= 40; i++) {
            text.append("Line ").append(i).append('\n');
        }
        show("Long", text.toString());
    }

    void show(String title, String text) {
        Alert a = new Alert(title, text, null, null);
        a.setTimeout(2000);
        a.setCommandListener(this);
        display.setCurrent(a);
    }

    public void commandAction(Command c, Displayable d) {
        Alert a = (Alert) d;
        System.out.println(a.getTitle() + " dismissed, time-out " + a.getTimeout());
        display.setCurrent(behind);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    /** Prints the keys it hears; 1 shows the short alert. */
    final class Behind extends Canvas {

        protected void paint(Graphics g) {
            g.setColor(0x3050D0);
            g.fillRect(0, 0, getWidth(), getHeight());
        }

        protected void keyPressed(int key) {
            System.out.println("key " + key + " on the canvas");
            if (key == '1') {
                show("Short", "Fits");
            }
        }
    }
}

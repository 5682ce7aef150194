package mivoforms;

import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.CustomItem;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.StringItem;
import javax.microedition.midlet.MIDlet;

/**
 * A Form of 30 items, taller than the screen: 29 lines of text and, last, a CustomItem that prints
 * when it is shown and hidden, so a run shows when the pen has brought it into view. A key pressed
 * on it shows an Alert over the form.
 */
public class LongMIDlet extends MIDlet {
    protected void startApp() {
        Form form = new Form("Long");
        for (int i = 1; i < 30; i++) {
            StringItem line = new StringItem(null, "Line " + i + " of the long form");
            line.setLayout(Item.LAYOUT_NEWLINE_AFTER);
            form.append(line);
        }
        form.append(new Last(Display.getDisplay(this), form));
        Display.getDisplay(this).setCurrent(form);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    static final class Last extends CustomItem {
        private final Display display;
        private final Form form;

        Last(Display display, Form form) {
            super("Last");
            this.display = display;
            this.form = form;
        }

        protected void keyPressed(int keyCode) {
            System.out.println("Last keyPressed " + keyCode);
            Alert note = new Alert("Note", "Back to the form", null, null);
            note.setTimeout(Alert.FOREVER);
            display.setCurrent(note, form);
        }

        protected int getMinContentWidth() {
            return 120;
        }

        protected int getMinContentHeight() {
            return 20;
        }

        protected int getPrefContentWidth(int height) {
            return 120;
        }

        protected int getPrefContentHeight(int width) {
            return 20;
        }

        protected void paint(Graphics g, int w, int h) {
            g.setColor(0xC04020);
            g.fillRect(0, 0, w, h);
        }

        protected void showNotify() {
            System.out.println("Last showNotify");
        }

        protected void hideNotify() {
            System.out.println("Last hideNotify");
        }
    }
}

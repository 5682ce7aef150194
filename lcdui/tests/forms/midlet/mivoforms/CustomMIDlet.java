package mivoforms;

import javax.microedition.lcdui.CustomItem;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.TextField;
import javax.microedition.midlet.MIDlet;

/**
 * CustomItems between TextFields, reached from the keypad: "Stop" has no internal traversal (its
 * traverse always answers false), "Steps" keeps the focus for two traversals and then lets it go.
 * Every traversal, key and traverseOut is printed with the item's label; the items name
 * themselves, so the focused item's dump is the same on every run.
 */
public class CustomMIDlet extends MIDlet {
    protected void startApp() {
        Form form = new Form("Custom");
        form.append(new Field("Name", "Ann"));
        form.append(new Traced("Stop", 0, 0x2060C0));
        form.append(new Field("City", "Oslo"));
        form.append(new Traced("Steps", 2, 0x30A040));
        Display.getDisplay(this).setCurrent(form);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    static final class Field extends TextField {
        Field(String label, String text) {
            super(label, text, 20, TextField.ANY);
        }

        public String toString() {
            return getLabel();
        }
    }

    /** A button-like item whose traverse answers true `inside` times, then false. */
    static final class Traced extends CustomItem {
        private final int colour;
        private int inside;
        private int keys;

        Traced(String label, int inside, int colour) {
            super(label);
            this.inside = inside;
            this.colour = colour;
        }

        public String toString() {
            return getLabel();
        }

        protected int getMinContentWidth() {
            return 100;
        }

        protected int getMinContentHeight() {
            return 24;
        }

        protected int getPrefContentWidth(int height) {
            return 100;
        }

        protected int getPrefContentHeight(int width) {
            return 24;
        }

        protected void paint(Graphics g, int w, int h) {
            g.setColor(colour);
            g.fillRect(0, 0, w, h);
            g.setColor(0xFFFFFF);
            g.drawString(getLabel() + " " + keys, w / 2, 4, Graphics.TOP | Graphics.HCENTER);
        }

        protected boolean traverse(int dir, int viewportWidth, int viewportHeight, int[] visRect) {
            boolean keep = inside > 0;
            if (keep) {
                inside--;
            }
            System.out.println(getLabel() + " traverse " + dir + " -> " + keep);
            return keep;
        }

        protected void traverseOut() {
            System.out.println(getLabel() + " traverseOut");
        }

        protected void keyPressed(int keyCode) {
            keys++;
            System.out.println(getLabel() + " keyPressed " + keyCode);
            repaint();
        }

        protected void keyReleased(int keyCode) {
            System.out.println(getLabel() + " keyReleased " + keyCode);
        }
    }
}

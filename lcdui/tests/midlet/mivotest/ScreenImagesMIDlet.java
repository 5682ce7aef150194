package mivotest;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.midlet.MIDlet;

/**
 * A game written for the screen it runs on keeps a dozen images of the screen's size (back
 * buffers, backgrounds): they must fit the image memory's default limit whatever the screen.
 */
public class ScreenImagesMIDlet extends MIDlet {
    static final int KEPT = 12;

    protected void startApp() {
        Canvas screen = new Canvas() {
            protected void paint(Graphics g) {
            }
        };
        screen.setFullScreenMode(true);
        int w = screen.getWidth();
        int h = screen.getHeight();
        Image[] kept = new Image[KEPT];
        int made = 0;
        try {
            for (; made < KEPT; made++) {
                kept[made] = Image.createImage(w, h);
            }
            System.out.println("screen " + w + "x" + h + ": " + made + " screen-sized images kept");
        } catch (OutOfMemoryError e) {
            System.out.println("screen " + w + "x" + h + ": OutOfMemoryError after " + made + " images");
        }
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

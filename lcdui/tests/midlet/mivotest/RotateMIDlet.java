package mivotest;

import javax.microedition.io.ConnectionNotFoundException;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.game.GameCanvas;
import javax.microedition.midlet.MIDlet;

/**
 * A full-screen GameCanvas that draws a picture once, into the buffer of the screen's shape at
 * start, and never again: when the screen turns, what shows is the buffer turned with it. Key 5
 * asks for a turn back to 0 degrees itself (MIDlet.platformRequest); each size it is told of is
 * printed. Its first paint also tries copyArea on the screen's Graphics, which must refuse.
 */
public class RotateMIDlet extends MIDlet {
    protected void startApp() {
        Display.getDisplay(this).setCurrent(new Picture(this));
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    /** Neighbouring pixels always differ, across and down. */
    static int colour(int x, int y) {
        return (x % 32) << 19 | (y % 64) << 10 | ((x / 32 + y / 64 * 8) % 32) << 3;
    }

    static final class Picture extends GameCanvas {
        private final MIDlet midlet;
        private final Graphics g;
        private String copyArea;

        Picture(MIDlet midlet) {
            super(false);
            this.midlet = midlet;
            setFullScreenMode(true);
            g = getGraphics();
            int w = g.getClipWidth();
            int h = g.getClipHeight();
            int[] row = new int[w];
            for (int y = 0; y < h; y++) {
                for (int x = 0; x < w; x++) {
                    row[x] = colour(x, y);
                }
                g.drawRGB(row, 0, w, 0, y, w, 1, false);
            }
            System.out.println("drew " + w + "x" + h);
        }

        protected void sizeChanged(int w, int h) {
            if (g == null) {
                return;  // still in the constructor
            }
            System.out.println("sizeChanged " + w + "x" + h + ", drawing area " + g.getClipWidth() + "x"
                    + g.getClipHeight());
        }

        public void paint(Graphics screen) {
            super.paint(screen);
            if (copyArea != null) {
                return;
            }
            // Printed with the key: paints and size changes come in no fixed order.
            try {
                screen.copyArea(0, 0, 1, 1, 1, 1, Graphics.TOP | Graphics.LEFT);
                copyArea = "copied";
            } catch (IllegalStateException e) {
                copyArea = "IllegalStateException";
            }
        }

        protected void keyPressed(int keyCode) {
            if (keyCode != KEY_NUM5) {
                return;
            }
            System.out.println("copyArea on the screen: " + copyArea);
            try {
                System.out.println("ScreenRotate:0 " + midlet.platformRequest("ScreenRotate:0"));
            } catch (ConnectionNotFoundException e) {
                System.out.println("ScreenRotate:0 " + e);
            }
        }
    }
}

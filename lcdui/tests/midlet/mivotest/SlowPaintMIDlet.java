package mivotest;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.midlet.MIDlet;

/**
 * A full-screen Canvas whose paint after key 5 is slow: it goes on until the screen has turned
 * and a moment longer, so the turn reaches the Canvas while it paints. Every paint draws a blue
 * border at the Canvas's edge and a red diagonal across it, for the size it has then; each size
 * it is told of is printed.
 */
public class SlowPaintMIDlet extends MIDlet {
    protected void startApp() {
        Display.getDisplay(this).setCurrent(new Slow());
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    static final class Slow extends Canvas {
        private boolean slow;

        Slow() {
            setFullScreenMode(true);
        }

        protected void sizeChanged(int w, int h) {
            System.out.println("sizeChanged " + w + "x" + h);
        }

        protected void keyPressed(int keyCode) {
            if (keyCode == KEY_NUM5) {
                slow = true;
                repaint();
            }
        }

        public void paint(Graphics g) {
            int w = getWidth();
            int h = getHeight();
            g.setColor(0xFFFFFF);
            g.fillRect(0, 0, w, h);
            g.setColor(0x0000FF);
            g.fillRect(0, 0, w, 4);
            g.fillRect(0, h - 4, w, 4);
            g.fillRect(0, 0, 4, h);
            g.fillRect(w - 4, 0, 4, h);
            g.setColor(0xFF0000);
            g.drawLine(0, 0, w - 1, h - 1);
            if (!slow) {
                return;
            }
            slow = false;
            System.out.println("slow paint begins at " + w + "x" + h);
            // Until the screen has turned (at most 30 s under a loaded machine), then a little
            // longer: the turn's notice to the displays follows the new size.
            for (int i = 0; i < 600 && getWidth() == w; i++) {
                pause(50);
            }
            pause(1000);
            System.out.println("slow paint ends");
        }

        private static void pause(int ms) {
            try {
                Thread.sleep(ms);
            } catch (InterruptedException e) {
            }
        }
    }
}

package mivotest;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Ticker;
import javax.microedition.midlet.MIDlet;

/**
 * A Canvas with a Ticker: it is as high as the room below the ticker band, its frame drawn on its
 * edges shows whole, and the pen reaches it in its own coordinates (the last press is marked).
 * Key 1 takes the Ticker away, key 2 gives it back, each while the canvas is shown: the canvas
 * hears its new size and paints again.
 */
public class TickerCanvasMIDlet extends MIDlet {
    protected void startApp() {
        Display.getDisplay(this).setCurrent(new Board());
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    static final class Board extends Canvas {
        final Ticker ticker = new Ticker("The ticker runs above the canvas");
        int penX = -1;
        int penY = -1;

        Board() {
            setTitle("Ticker canvas");
            setTicker(ticker);
            System.out.println("made " + getWidth() + "x" + getHeight());
        }

        protected void paint(Graphics g) {
            g.setColor(0x3050D0);
            g.fillRect(0, 0, getWidth(), getHeight());
            g.setColor(0xFFFFFF);
            g.drawRect(0, 0, getWidth() - 1, getHeight() - 1);
            g.drawString(getWidth() + "x" + getHeight(), 4, 4, Graphics.TOP | Graphics.LEFT);
            if (penX >= 0) {
                g.fillRect(penX - 2, penY - 2, 5, 5);
            }
        }

        protected void sizeChanged(int w, int h) {
            System.out.println("sizeChanged " + w + "x" + h);
        }

        protected void pointerPressed(int x, int y) {
            System.out.println("pointerPressed " + x + "," + y);
            penX = x;
            penY = y;
            repaint();
        }

        protected void keyPressed(int key) {
            if (key == '1') {
                setTicker(null);
            } else if (key == '2') {
                setTicker(ticker);
            }
        }
    }
}

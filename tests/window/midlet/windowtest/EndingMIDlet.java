package windowtest;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.media.Manager;
import javax.microedition.midlet.MIDlet;

/**
 * Ends while everything is still going: it paints a busy picture over and over, starts a long
 * tone and a short one, and half a second later ends itself with both still sounding and a
 * repaint pending. The process then shuts down with sound, screen and front end all live.
 */
public class EndingMIDlet extends MIDlet implements Runnable {
    private final Canvas canvas = new Canvas() {
        protected void paint(Graphics g) {
            int w = getWidth();
            int h = getHeight();
            for (int y = 0; y < h; y += 4) {
                for (int x = 0; x < w; x += 4) {
                    g.setColor(((x * 7 + frame) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x ^ y) & 0xFF));
                    g.fillRect(x, y, 4, 4);
                }
            }
            frame++;
        }
    };
    private int frame;

    protected void startApp() {
        Display.getDisplay(this).setCurrent(canvas);
        new Thread(this).start();
    }

    public void run() {
        try {
            Manager.playTone(69, 3000, 50);
            Manager.playTone(76, 2000, 50);
            System.out.println("tones started");
            long end = System.currentTimeMillis() + 500;
            while (System.currentTimeMillis() < end) {
                canvas.repaint();
                Thread.sleep(20);
            }
        } catch (Exception e) {
            System.out.println("tones failed: " + e);
        }
        System.out.println("ending");
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

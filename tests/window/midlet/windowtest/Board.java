package windowtest;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Graphics;
import javax.microedition.media.Manager;
import javax.microedition.media.MediaException;

/**
 * Paints the last key, the number of presses and the pen's path; prints each event. Key 9 also
 * plays a short tone (through the window, the companion plays it).
 */
final class Board extends Canvas {
    int presses;
    private int lastKey;
    private final int[] xs = new int[64];
    private final int[] ys = new int[64];
    private int points;

    protected void keyPressed(int keyCode) {
        presses++;
        lastKey = keyCode;
        System.out.println("keyPressed " + keyCode);
        if (keyCode == KEY_NUM9) {
            // On a thread of its own: the event thread paints on while the tone starts.
            new Thread() {
                public void run() {
                    try {
                        Manager.playTone(69, 200, 100);
                    } catch (MediaException e) {
                        System.out.println("playTone: " + e);
                    }
                }
            }.start();
        }
        repaint();
    }

    protected void keyReleased(int keyCode) {
        System.out.println("keyReleased " + keyCode);
    }

    protected void pointerPressed(int x, int y) {
        points = 0;
        addPoint(x, y);
        System.out.println("pointerPressed " + x + " " + y);
    }

    protected void pointerDragged(int x, int y) {
        addPoint(x, y);
    }

    protected void pointerReleased(int x, int y) {
        addPoint(x, y);
        System.out.println("pointerReleased " + x + " " + y);
    }

    private void addPoint(int x, int y) {
        if (points < xs.length) {
            xs[points] = x;
            ys[points] = y;
            points++;
        }
        repaint();
    }

    protected void paint(Graphics g) {
        g.setColor(0x102040 + (presses % 8) * 0x181000);
        g.fillRect(0, 0, getWidth(), getHeight());
        g.setColor(0xFFFFFF);
        g.drawString("key " + lastKey + " presses " + presses, 4, 4, Graphics.TOP | Graphics.LEFT);
        g.setColor(0xFFD040);
        for (int i = 1; i < points; i++) {
            g.drawLine(xs[i - 1], ys[i - 1], xs[i], ys[i]);
        }
        for (int i = 0; i < points; i++) {
            g.fillRect(xs[i] - 2, ys[i] - 2, 5, 5);
        }
    }
}

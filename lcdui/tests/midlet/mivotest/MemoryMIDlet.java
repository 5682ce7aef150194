package mivotest;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.game.GameCanvas;
import javax.microedition.midlet.MIDlet;

/**
 * Memory that must not outlive its owner: 3 x N mutable 240 x 320 images made and dropped, then N
 * switches between a new Canvas (painted), a new GameCanvas (flushed) and a new Form, each switch
 * waited for. N is the property "mivotest.rounds" (1000 when unset). Ends the run itself; the
 * check measures the process's peak memory against a run with few rounds.
 */
public class MemoryMIDlet extends MIDlet implements Runnable {
    Display display;
    final Object lock = new Object();
    boolean done;

    protected void startApp() {
        display = Display.getDisplay(this);
        new Thread(this).start();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void run() {
        String text = System.getProperty("mivotest.rounds");
        int rounds = text == null ? 1000 : Integer.parseInt(text);
        for (int i = 0; i < 3 * rounds; i++) {
            Image image = Image.createImage(240, 320);
            image.getGraphics().fillRect(0, i % 320, 240, 1);
        }
        System.out.println("images made and dropped");
        for (int i = 0; i < rounds; i++) {
            switch (i % 3) {
                case 0:
                    show(new Painted());
                    break;
                case 1: {
                    Game game = new Game();
                    show(game);
                    game.draw();
                    break;
                }
                default:
                    show(new Form("form " + i));
                    break;
            }
        }
        System.out.println("switches done");
        notifyDestroyed();
    }

    /** Shows d and waits until the switch is done (and a Canvas painted). */
    void show(javax.microedition.lcdui.Displayable d) {
        synchronized (lock) {
            done = false;
        }
        display.setCurrent(d);
        if (!(d instanceof Painted)) {
            display.callSerially(new Runnable() {
                public void run() {
                    signal();
                }
            });
        }
        synchronized (lock) {
            while (!done) {
                try {
                    lock.wait();
                } catch (InterruptedException e) {
                    return;
                }
            }
        }
    }

    void signal() {
        synchronized (lock) {
            done = true;
            lock.notifyAll();
        }
    }

    final class Painted extends Canvas {
        protected void paint(Graphics g) {
            g.setColor(0x336699);
            g.fillRect(0, 0, getWidth(), getHeight());
            signal();
        }
    }

    final class Game extends GameCanvas {
        Game() {
            super(false);
        }

        void draw() {
            Graphics g = getGraphics();
            g.setColor(0x993366);
            g.fillRect(0, 0, getWidth(), getHeight());
            flushGraphics();
        }
    }
}

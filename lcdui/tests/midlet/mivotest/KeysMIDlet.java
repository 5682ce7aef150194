package mivotest;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.game.GameCanvas;
import javax.microedition.midlet.MIDlet;

/**
 * A GameCanvas loop that polls getKeyStates and prints every change. The first key without a game
 * action starts it (the run's script waits until the canvas is up); it stops after it saw a press
 * and a release of FIRE, or after 3000 frames. A key held while the canvas was hidden is not held
 * once it is shown again. Keys without a game action, and codes with no key of the keypad (a
 * typed letter), reach keyPressed though game keys are suppressed, and set no key-state bit.
 */
public class KeysMIDlet extends MIDlet {
    private Loop loop;

    protected void startApp() {
        // Started again after a pause, the same canvas comes back.
        if (loop == null) {
            loop = new Loop();
        }
        Display.getDisplay(this).setCurrent(loop);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    static final class Loop extends GameCanvas implements Runnable {
        private boolean started;

        Loop() {
            super(true);
        }

        protected void keyPressed(int keyCode) {
            // Game keys are suppressed; the others still come here.
            System.out.println("keyPressed " + keyCode);
            if (!started) {
                started = true;
                new Thread(this).start();
            }
        }

        public void run() {
            Graphics g = getGraphics();
            int last = 0;
            boolean sawFire = false;
            for (int frame = 0; frame < 3000; frame++) {
                // Only game actions have bits: the '0' that started the loop, '*' and a letter
                // typed on the canvas show none.
                int keys = getKeyStates();
                if (keys != last) {
                    System.out.println("keys " + keys);
                    if ((keys & FIRE_PRESSED) != 0) {
                        sawFire = true;
                    } else if (sawFire) {
                        break;
                    }
                    last = keys;
                }
                g.setColor(keys == 0 ? 0x204080 : 0x40A040);
                g.fillRect(0, 0, getWidth(), getHeight());
                g.setColor(0xFFFFFF);
                g.drawString("keys " + keys, 10, 10, Graphics.TOP | Graphics.LEFT);
                flushGraphics();
                try {
                    Thread.sleep(20);
                } catch (InterruptedException e) {
                    return;
                }
            }
            System.out.println("loop ended");
        }
    }
}

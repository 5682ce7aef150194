package mivotest;

import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.game.GameCanvas;
import javax.microedition.midlet.MIDlet;

/**
 * A game that runs its loop thread while its canvas is shown, as many are written: showNotify
 * starts the loop, hideNotify stops it. It sets its canvas current first and then loads for a
 * while in startApp, so the switch to the canvas runs before the application manager brings the
 * MIDlet to the front. A showNotify while the canvas is already shown would start a second loop:
 * it is printed. Then an Alert over the game (an incoming call) and a pause and resume.
 */
public class NotifyMIDlet extends MIDlet {
    private Game game;

    protected void startApp() {
        System.out.println("startApp");
        if (game == null) {
            game = new Game();
            Display.getDisplay(this).setCurrent(game);
            try {
                Thread.sleep(800);  // the levels load
            } catch (InterruptedException e) {
            }
        }
    }

    protected void pauseApp() {
        System.out.println("pauseApp");
    }

    protected void destroyApp(boolean unconditional) {
    }

    void call() {
        Alert a = new Alert("Call", "Incoming call", null, AlertType.INFO);
        a.setTimeout(700);
        Display.getDisplay(this).setCurrent(a, game);
    }

    final class Game extends GameCanvas implements Runnable {
        int loops;
        private boolean shown;
        private Thread loop;

        Game() {
            super(true);
        }

        protected synchronized void showNotify() {
            System.out.println("showNotify" + (shown ? " while shown: a second loop" : ""));
            shown = true;
            loop = new Thread(this);
            loops++;
            loop.start();
        }

        protected synchronized void hideNotify() {
            System.out.println("hideNotify" + (shown ? "" : " while hidden"));
            shown = false;
            loop = null;
        }

        protected void keyPressed(int keyCode) {
            if (keyCode == KEY_NUM0) {
                call();
            }
        }

        public void run() {
            Graphics g = getGraphics();
            int frame = 0;
            while (true) {
                synchronized (this) {
                    if (loop != Thread.currentThread()) {
                        loops--;
                        return;
                    }
                }
                g.setColor(frame++ % 2 == 0 ? 0x204080 : 0x408020);
                g.fillRect(0, 0, getWidth(), getHeight());
                flushGraphics();
                try {
                    Thread.sleep(30);
                } catch (InterruptedException e) {
                }
            }
        }
    }
}

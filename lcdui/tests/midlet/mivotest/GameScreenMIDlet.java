package mivotest;

import com.nokia.mid.ui.FullCanvas;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.game.GameCanvas;
import javax.microedition.midlet.MIDlet;

/**
 * A GameCanvas as games drive it, step by step from keys without a game action: its sizes in
 * normal and full-screen mode, a flush of one region only ('1'), the key states latched between
 * two polls ('0' polls), its buffer kept while an Alert covers it ('3'), and a FullCanvas's sizes
 * and soft keys ('4'). The script saves the screen after the steps whose picture matters.
 */
public class GameScreenMIDlet extends MIDlet {
    private Game game;

    protected void startApp() {
        if (game == null) {
            game = new Game();
            System.out.println("normal " + game.getWidth() + "x" + game.getHeight());
            game.setFullScreenMode(true);
        }
        Display.getDisplay(this).setCurrent(game);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    final class Game extends GameCanvas {
        Game() {
            super(false);
        }

        protected void sizeChanged(int w, int h) {
            System.out.println("sizeChanged " + w + "x" + h);
        }

        protected void showNotify() {
            System.out.println("showNotify " + getWidth() + "x" + getHeight());
        }

        protected void hideNotify() {
            System.out.println("hideNotify");
        }

        protected void keyPressed(int keyCode) {
            Graphics g = getGraphics();
            switch (keyCode) {
                case '0':
                    // Bit 0 is the '0' being held: only the game keys count.
                    System.out.println("keys " + (getKeyStates() & ~1));
                    break;
                case '1':
                    // Red flushed whole, then blue flushed only in a region: the screen shows red
                    // with one blue rectangle.
                    g.setColor(0xFF0000);
                    g.fillRect(0, 0, getWidth(), getHeight());
                    flushGraphics();
                    g.setColor(0x0000FF);
                    g.fillRect(0, 0, getWidth(), getHeight());
                    flushGraphics(10, 20, 30, 40);
                    flushGraphics(-5, 300, 10, 100);
                    flushGraphics(200, 310, Integer.MAX_VALUE, Integer.MAX_VALUE);
                    System.out.println("flushed");
                    break;
                case '3':
                    // A green square drawn, not flushed; an Alert covers the canvas and times out.
                    g.setColor(0x00FF00);
                    g.fillRect(100, 100, 20, 20);
                    Alert a = new Alert("Pause", "Paused", null, null);
                    a.setTimeout(300);
                    Display.getDisplay(GameScreenMIDlet.this).setCurrent(a, this);
                    break;
                case '4':
                    Display.getDisplay(GameScreenMIDlet.this).setCurrent(new Full());
                    break;
                default:
                    System.out.println("keyPressed " + keyCode + " action " + getGameAction(keyCode));
            }
        }
    }

    static final class Full extends FullCanvas {
        protected void showNotify() {
            System.out.println("FullCanvas " + getWidth() + "x" + getHeight());
        }

        protected void keyPressed(int keyCode) {
            System.out.println("FullCanvas keyPressed " + keyCode);
        }

        protected void paint(Graphics g) {
            g.setColor(0xFFFFFF);
            g.fillRect(0, 0, getWidth(), getHeight());
        }
    }
}

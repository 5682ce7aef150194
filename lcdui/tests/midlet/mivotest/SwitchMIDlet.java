package mivotest;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.CustomItem;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Ticker;
import javax.microedition.lcdui.game.GameCanvas;
import javax.microedition.midlet.MIDlet;

/**
 * Screens switched away and back while a request of theirs is pending. A digit key on the board
 * (a Canvas) or the game (a GameCanvas) leaves for the menu (a Form with a CustomItem and a
 * ticker) in one of the pending states; the menu's Back command returns. Every paint, notify,
 * size change and Runnable is printed, and each screen draws what it last asked for, so the
 * script's pictures show whether the request was honoured on the way back.
 *
 * Board keys: 1 repaint() asked, then away; 2 a region repaint and full-screen mode asked, then
 * away; 3 a repaint asked and a Runnable parked behind it, then away; 4 away and back before the
 * switch ran; 5 to the game. Game keys: 6 a flush, then away, and flushes while hidden.
 */
public class SwitchMIDlet extends MIDlet implements CommandListener {
    static final int[] COLOURS = {0x203040, 0xC03030, 0x30A040, 0x3050D0, 0xD0A020, 0x808080};

    Display display;
    Board board;
    Game game;
    Form menu;
    Dial dial;
    Ticker ticker;
    Displayable from;
    boolean paused;  // between pauseApp and the next startApp
    final Command back = new Command("Back", Command.BACK, 1);

    protected void startApp() {
        if (display != null) {
            log("startApp again");  // back from the background: the screens stay
            synchronized (this) {
                paused = false;
                notifyAll();
            }
            return;
        }
        display = Display.getDisplay(this);
        board = new Board();
        game = new Game();
        dial = new Dial();
        ticker = new Ticker("ticker 0");
        menu = new Form("Menu");
        menu.append("Back returns.");
        menu.append(dial);
        menu.setTicker(ticker);
        menu.addCommand(back);
        menu.setCommandListener(this);
        display.setCurrent(board);
    }

    protected void pauseApp() {
        log("pauseApp");
        synchronized (this) {
            paused = true;
        }
    }

    /**
     * Back from the background the game is shown (and asked to paint) while the manager's worker
     * calls startApp on a thread of its own: the game's paint waits for startApp (a minute at
     * most), so the console shows the two in one order on every run.
     */
    synchronized void awaitStart() {
        long end = System.currentTimeMillis() + 60000;
        long left;
        while (paused && (left = end - System.currentTimeMillis()) > 0) {
            try {
                wait(left);
            } catch (InterruptedException e) {
                return;
            }
        }
        if (paused) {
            log("startApp missing");
        }
    }

    protected void destroyApp(boolean unconditional) {
    }

    static void log(String s) {
        System.out.println(s);
    }

    /** Leaves s for the menu; what the menu's item shows changes while the menu is hidden. */
    void toMenu(Displayable s) {
        from = s;
        dial.step();
        ticker.setString("ticker " + dial.value);
        display.setCurrent(menu);
    }

    /** Back: the dial asks for a paint and the menu is left before it is served. */
    public void commandAction(Command c, Displayable d) {
        log("command " + c.getLabel());
        dial.step();
        display.setCurrent(from);
        if (from == board) {
            // The board is hidden: neither call paints it, and neither waits for a paint.
            board.repaint();
            board.serviceRepaints();
            log("hidden board served, paints " + board.paints);
        }
    }

    final class Board extends Canvas {
        int colour;
        int paints;
        boolean full;

        protected void paint(Graphics g) {
            paints++;
            log("paint board colour " + colour + " clip " + g.getClipX() + "," + g.getClipY() + " "
                    + g.getClipWidth() + "x" + g.getClipHeight());
            g.setColor(COLOURS[colour]);
            g.fillRect(0, 0, getWidth(), getHeight());
            g.setColor(0xFFFFFF);
            g.fillRect(10 + 20 * colour, 10, 16, 16);
        }

        protected void showNotify() {
            log("showNotify board");
        }

        protected void hideNotify() {
            log("hideNotify board");
        }

        protected void sizeChanged(int w, int h) {
            log("sizeChanged board " + w + "x" + h);
        }

        protected void keyPressed(int key) {
            log("key " + (char) key);
            switch (key) {
                case '1':
                    colour = 1;
                    repaint();
                    toMenu(this);
                    break;
                case '2':
                    colour = 2;
                    repaint(0, 0, 5, 5);
                    full = true;
                    setFullScreenMode(true);
                    toMenu(this);
                    break;
                case '3':
                    colour = 3;
                    repaint();
                    display.callSerially(new Runnable() {
                        public void run() {
                            log("parked Runnable, board shown " + isShown());
                        }
                    });
                    toMenu(this);
                    break;
                case '4':
                    display.setCurrent(menu);
                    display.setCurrent(this);
                    display.callSerially(new Runnable() {
                        public void run() {
                            log("after away and back: board shown " + isShown());
                        }
                    });
                    break;
                case '5':
                    display.setCurrent(game);
                    break;
                default:
                    break;
            }
        }
    }

    final class Game extends GameCanvas {
        int colour;

        Game() {
            super(false);
            fill(4);
        }

        void fill(int c) {
            colour = c;
            Graphics g = getGraphics();
            g.setColor(COLOURS[c]);
            g.fillRect(0, 0, getWidth(), getHeight());
            g.setColor(0xFFFFFF);
            g.fillRect(10 + 20 * c, 40, 16, 16);
        }

        public void paint(Graphics g) {
            awaitStart();
            log("paint game colour " + colour);
            super.paint(g);
        }

        protected void showNotify() {
            log("showNotify game");
        }

        protected void hideNotify() {
            log("hideNotify game");
        }

        protected void sizeChanged(int w, int h) {
            log("sizeChanged game " + w + "x" + h);
        }

        protected void keyPressed(int key) {
            log("key " + (char) key);
            if (key == '6') {
                fill(1);
                flushGraphics();
                toMenu(this);
                display.callSerially(new Runnable() {
                    public void run() {
                        // Hidden: the flushes must not reach the menu's screen.
                        fill(2);
                        flushGraphics();
                        flushGraphics(0, 0, 50, 50);
                        log("hidden game flushed, shown " + isShown());
                    }
                });
            }
        }
    }

    /** Shows its value as that many bars; paints are printed. */
    final class Dial extends CustomItem {
        int value;

        Dial() {
            super("Dial");
        }

        void step() {
            value++;
            repaint();
        }

        protected int getMinContentWidth() {
            return 100;
        }

        protected int getMinContentHeight() {
            return 30;
        }

        protected int getPrefContentWidth(int height) {
            return 100;
        }

        protected int getPrefContentHeight(int width) {
            return 30;
        }

        protected void paint(Graphics g, int w, int h) {
            log("paint dial " + value);
            g.setColor(0xFFFFFF);
            g.fillRect(0, 0, w, h);
            g.setColor(0x000000);
            for (int i = 0; i < value; i++) {
                g.fillRect(2 + 8 * i, 4, 5, h - 8);
            }
        }

        protected void showNotify() {
            log("showNotify dial");
        }

        protected void hideNotify() {
            log("hideNotify dial");
        }
    }
}

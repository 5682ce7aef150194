package mivobench;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.game.GameCanvas;
import javax.microedition.lcdui.game.Sprite;
import javax.microedition.lcdui.game.TiledLayer;
import javax.microedition.midlet.MIDlet;

/**
 * A game's frame on a 240x320 GameCanvas, as often as the VM runs it: fill, a scrolling
 * TiledLayer of 16x16 tiles, 50 Sprites of 16x16 with the eight transforms and soft alpha edges,
 * two lines of text, flushGraphics. lcdui/bench/scene.c does the same pixel work in C. Runs the
 * frames the manifest's Scene-Frames names, prints their time and a checksum of the last frame's
 * pixels (which a change to the engine must keep), then ends the run.
 */
public class SceneMIDlet extends MIDlet implements Runnable {
    static final int SPRITES = 50;

    private Scene scene;

    protected void startApp() {
        scene = new Scene();
        Display.getDisplay(this).setCurrent(scene);
        new Thread(this).start();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void run() {
        while (!scene.isShown()) {
            Thread.yield();
        }
        String frames = getAppProperty("Scene-Frames");
        scene.runFrames(frames == null ? 300 : Integer.parseInt(frames.trim()));
        notifyDestroyed();
    }

    static final class Scene extends GameCanvas {
        private final TiledLayer tiles;
        private final Sprite[] sprites = new Sprite[SPRITES];
        private final Font font = Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_MEDIUM);

        Scene() {
            super(true);
            setFullScreenMode(true);
            // 16 tiles of 16x16, each a colour with a diagonal line.
            Image tileSet = Image.createImage(64, 64);
            Graphics t = tileSet.getGraphics();
            for (int i = 0; i < 16; i++) {
                int x = (i & 3) * 16;
                int y = (i >> 2) * 16;
                t.setColor(0x204060 + i * 0x0B0907);
                t.fillRect(x, y, 16, 16);
                t.setColor(0xF0F0F0);
                t.drawLine(x, y, x + 15, y + 15);
            }
            tiles = new TiledLayer(16, 21, tileSet, 16, 16);
            for (int row = 0; row < 21; row++) {
                for (int col = 0; col < 16; col++) {
                    tiles.setCell(col, row, 1 + (row * 5 + col * 3) % 16);
                }
            }
            // Two frames of 16x16: a disc opaque inside, fading out at its edge.
            int[] argb = new int[32 * 16];
            for (int y = 0; y < 16; y++) {
                for (int x = 0; x < 32; x++) {
                    int dx = (x & 15) * 2 - 15;
                    int dy = y * 2 - 15;
                    int d = dx * dx + dy * dy;
                    int alpha = d < 120 ? 255 : d < 225 ? (225 - d) * 2 : 0;
                    int rgb = x < 16 ? 0xE0A020 + (y << 3) : 0x20A0E0 + (x << 10);
                    argb[y * 32 + x] = (alpha << 24) | rgb;
                }
            }
            Image sheet = Image.createRGBImage(argb, 32, 16, true);
            for (int i = 0; i < SPRITES; i++) {
                sprites[i] = new Sprite(sheet, 16, 16);
                sprites[i].setFrame(i & 1);
                sprites[i].setTransform(i & 7);
            }
        }

        void runFrames(int frames) {
            Graphics g = getGraphics();
            long start = System.currentTimeMillis();
            for (int frame = 0; frame < frames; frame++) {
                paintFrame(g, frame);
                flushGraphics();
            }
            long total = Math.max(System.currentTimeMillis() - start, 1);
            System.out.println("scene frames " + frames + " ms " + total + " check " + checksum());
        }

        private void paintFrame(Graphics g, int frame) {
            g.setColor(0x102030);
            g.fillRect(0, 0, 240, 320);
            tiles.setPosition(-(frame % 16), -(frame * 3 % 16));
            tiles.paint(g);
            for (int i = 0; i < SPRITES; i++) {
                sprites[i].setPosition((i * 37 + frame * 3) % 250 - 8, (i * 53 + frame * 2) % 330 - 8);
                sprites[i].paint(g);
            }
            g.setFont(font);
            g.setColor(0xFFFFFF);
            g.drawString("Score 0012345", 4, 2, Graphics.TOP | Graphics.LEFT);
            g.drawString("Level 3  Lives 2", 4, 302, Graphics.TOP | Graphics.LEFT);
        }

        /** A hash of the last frame's pixels. */
        private int checksum() {
            int[] row = new int[240];
            Image screen = Image.createImage(240, 320);
            Graphics s = screen.getGraphics();
            paint(s);
            int sum = 0;
            for (int y = 0; y < 320; y++) {
                screen.getRGB(row, 0, 240, 0, y, 240, 1);
                for (int x = 0; x < 240; x++) {
                    sum = sum * 31 + (row[x] & 0xFFFFFF);
                }
            }
            return sum;
        }
    }
}

package javax.microedition.lcdui.game;

import com.mivo.midp.lcdui.GameAccess;
import com.mivo.midp.lcdui.RotatingImagePair;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

/**
 * A Canvas with an off-screen image the game draws into, latched key states it polls, and an
 * explicit flush of the image to the screen. The image has the size of the screen in full-screen
 * mode, so it covers the canvas in either mode; when the screen turns, the buffer turns with it
 * (RotatingImagePair), and the Graphics the game holds draw into the turned image.
 */
public abstract class GameCanvas extends Canvas {
    public static final int UP_PRESSED = 1 << Canvas.UP;
    public static final int DOWN_PRESSED = 1 << Canvas.DOWN;
    public static final int LEFT_PRESSED = 1 << Canvas.LEFT;
    public static final int RIGHT_PRESSED = 1 << Canvas.RIGHT;
    public static final int FIRE_PRESSED = 1 << Canvas.FIRE;
    public static final int GAME_A_PRESSED = 1 << Canvas.GAME_A;
    public static final int GAME_B_PRESSED = 1 << Canvas.GAME_B;
    public static final int GAME_C_PRESSED = 1 << Canvas.GAME_C;
    public static final int GAME_D_PRESSED = 1 << Canvas.GAME_D;

    private final RotatingImagePair buffer;

    protected GameCanvas(boolean suppressKeyEvents) {
        GameAccess access = GameAccess.get();
        access.setSuppressKeyEvents(this, suppressKeyEvents);
        buffer = new RotatingImagePair(access.fullWidth(), access.fullHeight());
        access.setBuffer(this, buffer);
    }

    protected Graphics getGraphics() {
        return buffer.getGraphics();
    }

    public int getKeyStates() {
        return GameAccess.get().keyStates(this);
    }

    public void paint(Graphics g) {
        if (g == null) {
            throw new NullPointerException();
        }
        GameAccess.get().paint(this, g, buffer.getImage());
    }

    public void flushGraphics(int x, int y, int width, int height) {
        Image offscreen = buffer.getImage();
        int x0 = Math.max(x, 0);
        int y0 = Math.max(y, 0);
        // In long: a region reaching past the int range still ends at the buffer's edge.
        int w = (int) Math.min((long) x + width, offscreen.getWidth()) - x0;
        int h = (int) Math.min((long) y + height, offscreen.getHeight()) - y0;
        if (w < 1 || h < 1) {
            return;
        }
        GameAccess.get().flush(this, offscreen, x0, y0, w, h, false);
    }

    public void flushGraphics() {
        GameAccess.get().flush(this, buffer.getImage(), 0, 0, 0, 0, true);
    }
}

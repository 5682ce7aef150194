package com.mivo.midp.lcdui;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

/**
 * What GameCanvas needs of its Canvas that the MIDP API does not offer: the game-key suppression,
 * the latched key states, the shown state and the flush through the display's peer bridge. The
 * lcdui package installs the implementation with its Display class.
 */
public abstract class GameAccess {
    private static GameAccess instance;

    protected GameAccess() {
    }

    public static synchronized void install(GameAccess access) {
        if (instance != null) {
            throw new IllegalStateException();
        }
        instance = access;
    }

    public static GameAccess get() {
        if (instance == null) {
            DisplayAccess.get();  // initialises the lcdui package, which installs both
        }
        return instance;
    }

    public abstract void setSuppressKeyEvents(Canvas c, boolean suppress);

    public abstract int keyStates(Canvas c);

    public abstract boolean isShown(Canvas c);

    /** The size of the largest canvas: the screen in full-screen mode. */
    public abstract int fullWidth();

    public abstract int fullHeight();

    /** Flushes the image (whole, or the rectangle) to the screen when the canvas is shown. */
    public abstract void flush(Canvas c, Image image, int x, int y, int w, int h, boolean whole);

    /** Draws the image into g under the library's lock. */
    public abstract void paint(Canvas c, Graphics g, Image image);

    /**
     * Draws a TiledLayer's visible cells into g as drawRegion would draw each: across x down
     * cells of w x h from (x, y), cells[k] (row by row) naming the tile whose top left corner in
     * tiles is (tileX[t], tileY[t]), 0 for none.
     */
    public abstract void drawTiles(Graphics g, Image tiles, int[] tileX, int[] tileY, int[] cells, int across,
                                   int down, int x, int y, int w, int h);

    /** Ties a game canvas to its buffer, which the display resizes when the screen turns. */
    public abstract void setBuffer(Canvas c, RotatingImagePair buffer);

    /** Makes g draw into image from now on, with image's size and a fresh clip. */
    public abstract void retarget(Graphics g, Image image);
}

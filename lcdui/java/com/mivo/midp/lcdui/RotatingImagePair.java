package com.mivo.midp.lcdui;

import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

/**
 * A GameCanvas's off-screen buffer in both orientations: image A of width x height and image B of
 * height x width, one of them current. When the canvas turns between portrait and landscape the
 * picture is stretched into the other image, which becomes current, and every Graphics handed out
 * for the buffer that is still alive draws into it from then on (the game keeps its Graphics).
 *
 * The Graphics are kept through weak references (WeakGraphicsList), so a game that asks for a new
 * Graphics every frame does not fill memory: the entries the collector cleared go as the list
 * grows. All methods lock the pair.
 */
public final class RotatingImagePair {
    private final Image imageA;
    private final Image imageB;
    private Image current;
    /** The newest Graphics handed out, kept alive while the game may still be drawing with it. */
    Graphics lastGraphics;
    private final WeakGraphicsList graphics = new WeakGraphicsList();
    private int width;
    private int height;

    /** Both images, A (w x h) current; sizes as Image.createImage takes them. */
    public RotatingImagePair(int w, int h) {
        width = w;
        height = h;
        imageA = Image.createImage(w, h);
        imageB = Image.createImage(h, w);
        current = imageA;
    }

    public synchronized Image getImage() {
        return current;
    }

    public synchronized void setImage(Image image) {
        current = image;
    }

    /** A new Graphics of the current image, re-targeted with it on each later swap. */
    public synchronized Graphics getGraphics() {
        Graphics g = current.getGraphics();
        lastGraphics = g;
        graphics.add(g);
        return g;
    }

    /** The canvas is now w x h: swaps the images when it turned between portrait and landscape. */
    public synchronized void sizeChanged(int w, int h) {
        boolean turned = (width <= height && w > h) || (width >= height && w < h);
        if (!turned) {
            return;
        }
        width = w;
        height = h;
        Image from = current;
        current = current == imageA ? imageB : imageA;
        copyScaled(from, current.getGraphics(), 0, 0, current.getWidth(), current.getHeight());
        GameAccess access = GameAccess.get();
        for (int i = 0; i < graphics.size();) {
            Graphics g = (Graphics) graphics.get(i);
            if (g == null) {
                graphics.remove(i);
            } else {
                access.retarget(g, current);
                i++;
            }
        }
    }

    /** The purge threshold now (tests watch it grow). */
    public synchronized int purgeThreshold() {
        return graphics.threshold();
    }

    /** The number of Graphics the pair still tracks (tests). */
    public synchronized int trackedGraphics() {
        return graphics.size();
    }

    /**
     * Stretches source into g's drawing area (x, y, width x height) by nearest neighbour, row by
     * row, stepping through the source without multiplying; a source row used twice is fetched
     * and scaled once.
     */
    static void copyScaled(Image source, Graphics g, int x, int y, int width, int height) {
        if (width == 0 || height == 0) {
            return;
        }
        int sw = source.getWidth();
        int sh = source.getHeight();
        int[] sourceRow = new int[sw];
        int[] targetRow = new int[width];
        int rowStep = sh / height;
        int rowRemainder = sh % height;
        int colStep = sw / width;
        int colRemainder = sw % width;
        int row = 0;
        int rowAccumulator = 0;
        int fetched = -1;
        for (int i = 0; i < height; i++) {
            if (row != fetched) {
                source.getRGB(sourceRow, 0, sw, 0, row, sw, 1);
                fetched = row;
                int col = 0;
                int colAccumulator = 0;
                for (int j = 0; j < width; j++) {
                    targetRow[j] = sourceRow[col];
                    col += colStep;
                    colAccumulator += colRemainder;
                    if (colAccumulator >= width) {
                        colAccumulator -= width;
                        col++;
                    }
                }
            }
            g.drawRGB(targetRow, 0, width, x, y + i, width, 1, true);
            row += rowStep;
            rowAccumulator += rowRemainder;
            if (rowAccumulator >= height) {
                rowAccumulator -= height;
                row++;
            }
        }
    }
}

package com.mivo.nokia;

import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

import com.nokia.mid.ui.DirectGraphics;

/**
 * DirectGraphics over a Graphics. Colours and drawing go to the wrapped Graphics: its colour,
 * clip, translation and target are the ones used. The argument checks that only decide between
 * exceptions live here; the natives (graphics/nokia_natives.cpp) check array ranges and draw.
 * The 1-bit formats are converted here to and from 4444 pixels.
 */
public final class NokiaGraphicsImpl implements DirectGraphics {
    private static final int VERTICAL_ANCHORS = Graphics.TOP | Graphics.BOTTOM | Graphics.BASELINE | Graphics.VCENTER;
    private static final int HORIZONTAL_ANCHORS = Graphics.LEFT | Graphics.RIGHT | Graphics.HCENTER;
    private static final int ROTATION_BITS = 0x1FFF;
    private static final int MANIPULATION_BITS = 0x7FFF;

    /** The alpha of the last setARGBColor made through this object. */
    private int alpha;
    private final Graphics g;

    public NokiaGraphicsImpl(Graphics g) {
        this.g = g;
    }

    /**
     * The MIDP transform of a manipulation: a rotation of 0, 90, 180 or 270 degrees
     * (counter-clockwise) with FLIP_HORIZONTAL and FLIP_VERTICAL. Anything else is
     * IllegalArgumentException.
     */
    static int transformOf(int manipulation) {
        if ((manipulation & ~MANIPULATION_BITS) != 0) {
            throw new IllegalArgumentException();
        }
        int t;
        switch (manipulation & ROTATION_BITS) {
            case 0:
                t = 0;
                break;
            case ROTATE_90:
                t = 6;
                break;
            case ROTATE_180:
                t = 3;
                break;
            case ROTATE_270:
                t = 5;
                break;
            default:
                throw new IllegalArgumentException();
        }
        boolean horizontal = (manipulation & FLIP_HORIZONTAL) != 0;
        boolean vertical = (manipulation & FLIP_VERTICAL) != 0;
        if (horizontal && vertical) {
            return t ^ 3;
        }
        // Bit 1 of a transform mirrors the drawn columns, bit 0 its rows; with swapped axes
        // (5 and 6) the drawn columns are the source rows.
        boolean turned = t == 5 || t == 6;
        if (horizontal) {
            t ^= turned ? 1 : 2;
        }
        if (vertical) {
            t ^= turned ? 2 : 1;
        }
        return t;
    }

    public void setARGBColor(int argbColor) {
        alpha = argbColor >>> 24;
        g.setColor(argbColor);
        setAlpha(g, alpha);
    }

    public int getAlphaComponent() {
        return alpha;
    }

    public int getNativePixelFormat() {
        return TYPE_USHORT_565_RGB;
    }

    public void drawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, int argbColor) {
        drawTriangle(g, x1, y1, x2, y2, x3, y3, argbColor);
    }

    public void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3, int argbColor) {
        fillTriangle(g, x1, y1, x2, y2, x3, y3, argbColor);
    }

    public void drawPolygon(int[] xPoints, int xOffset, int[] yPoints, int yOffset, int nPoints, int argbColor) {
        drawPolygon(g, xPoints, xOffset, yPoints, yOffset, nPoints, argbColor);
    }

    public void fillPolygon(int[] xPoints, int xOffset, int[] yPoints, int yOffset, int nPoints, int argbColor) {
        fillPolygon(g, xPoints, xOffset, yPoints, yOffset, nPoints, argbColor);
    }

    public void drawImage(Image img, int x, int y, int anchor, int manipulation) {
        int transform = transformOf(manipulation);
        if ((anchor & VERTICAL_ANCHORS) == 0) {
            anchor |= Graphics.TOP;
        }
        if ((anchor & HORIZONTAL_ANCHORS) == 0) {
            anchor |= Graphics.LEFT;
        }
        drawImage(g, img, x, y, anchor, transform);
    }

    private static boolean isShortFormat(int format) {
        return format == TYPE_USHORT_444_RGB || format == TYPE_USHORT_565_RGB || format == TYPE_USHORT_4444_ARGB;
    }

    public void drawPixels(short[] pixels, boolean transparency, int offset, int scanlength, int x, int y, int width,
                           int height, int manipulation, int format) {
        if (!isShortFormat(format) || width < 0 || height < 0) {
            throw new IllegalArgumentException();
        }
        int transform = transformOf(manipulation);
        if (pixels == null) {
            throw new NullPointerException();
        }
        drawPixels(g, pixels, transparency, offset, scanlength, x, y, width, height, transform, format);
    }

    public void drawPixels(int[] pixels, boolean transparency, int offset, int scanlength, int x, int y, int width,
                           int height, int manipulation, int format) {
        // The display keeps 16-bit pixels: int pixels have no native format to go to.
        throw new IllegalArgumentException("The native pixel format is not int-based format!");
    }

    public void getPixels(short[] pixels, int offset, int scanlength, int x, int y, int width, int height,
                          int format) {
        if (!isShortFormat(format) || x < 0 || y < 0 || width < 0 || height < 0) {
            throw new IllegalArgumentException();
        }
        if (pixels == null) {
            throw new NullPointerException();
        }
        getPixels(g, pixels, offset, scanlength, x, y, width, height, format);
    }

    public void getPixels(int[] pixels, int offset, int scanlength, int x, int y, int width, int height, int format) {
        if ((format != TYPE_INT_888_RGB && format != TYPE_INT_8888_ARGB) || x < 0 || y < 0 || width < 0
            || height < 0) {
            throw new IllegalArgumentException();
        }
        if (pixels == null) {
            throw new NullPointerException();
        }
        getPixels(g, pixels, offset, scanlength, x, y, width, height, format);
    }

    /**
     * The checks of the 1-bit formats, for the pixels and for a mask alike. The row format reads
     * bit offset + row * scan + column, the column format offset + column * scan + row, most
     * significant bit of each byte first: the lines (rows or columns) lie scan bits apart and
     * each must fit in it.
     */
    private static void checkBits(byte[] bits, int offset, int scan, int width, int height, int format,
                                  boolean isMask) {
        boolean columns = format == TYPE_BYTE_1_GRAY_VERTICAL;
        int lines = columns ? width : height;
        int along = columns ? height : width;
        if (offset < 0 || scan < 0 || offset + (long) scan * lines > 8L * bits.length) {
            throw new ArrayIndexOutOfBoundsException();
        }
        if (!isMask && ((format != TYPE_BYTE_1_GRAY && !columns) || width < 0 || height < 0 || scan < along)) {
            throw new IllegalArgumentException();
        }
    }

    private static int bitIndex(int offset, int scan, int column, int row, int format) {
        return format == TYPE_BYTE_1_GRAY ? offset + row * scan + column : offset + column * scan + row;
    }

    private static boolean bit(byte[] bits, int index) {
        return (bits[index >> 3] & (0x80 >>> (index & 7))) != 0;
    }

    private static void setBit(byte[] bits, int index, boolean on) {
        int mask = 0x80 >>> (index & 7);
        if (on) {
            bits[index >> 3] |= mask;
        } else {
            bits[index >> 3] &= ~mask;
        }
    }

    public void drawPixels(byte[] pixels, byte[] transparencyMask, int offset, int scanlength, int x, int y,
                           int width, int height, int manipulation, int format) {
        if (pixels == null) {
            throw new NullPointerException();
        }
        checkBits(pixels, offset, scanlength, width, height, format, false);
        if (transparencyMask != null) {
            checkBits(transparencyMask, offset, scanlength, width, height, format, true);
        }
        // A set bit is black, a clear one white; a clear mask bit gives alpha 0 (not drawn). The
        // checks bound width * height by the bits of the array when both are positive.
        boolean empty = width == 0 || height == 0;
        short[] argb = new short[empty ? 0 : width * height];
        for (int row = 0; !empty && row < height; row++) {
            for (int column = 0; column < width; column++) {
                int i = bitIndex(offset, scanlength, column, row, format);
                int colour = bit(pixels, i) ? 0x0000 : 0x0FFF;
                boolean opaque = transparencyMask != null && bit(transparencyMask, i);
                argb[row * width + column] = (short) (opaque ? 0xF000 | colour : colour);
            }
        }
        drawPixels(argb, transparencyMask != null, 0, width, x, y, width, height, manipulation,
                   TYPE_USHORT_4444_ARGB);
    }

    public void getPixels(byte[] pixels, byte[] transparencyMask, int offset, int scanlength, int x, int y,
                          int width, int height, int format) {
        if (pixels == null) {
            throw new NullPointerException();
        }
        checkBits(pixels, offset, scanlength, width, height, format, false);
        if (transparencyMask != null) {
            checkBits(transparencyMask, offset, scanlength, width, height, format, true);
        }
        if (width == 0 || height == 0) {
            return;
        }
        short[] argb = new short[width * height];
        getPixels(g, argb, 0, width, x, y, width, height, TYPE_USHORT_4444_ARGB);
        // Black sets the bit; the mask marks what was read from the image (opaque).
        for (int row = 0; row < height; row++) {
            for (int column = 0; column < width; column++) {
                int i = bitIndex(offset, scanlength, column, row, format);
                int p = argb[row * width + column];
                setBit(pixels, i, (p & 0x0FFF) == 0);
                if (transparencyMask != null) {
                    setBit(transparencyMask, i, (p & 0xF000) != 0);
                }
            }
        }
    }

    /**
     * Makes a new mutable image see-through: it gets an alpha plane with every pixel transparent,
     * which drawing into it marks opaque where it draws, so that what is drawn later shows, in
     * whatever colour, and the rest lets the background through.
     */
    public static void makeTransparent(Image image) {
        clearTransparent(image);
    }

    // --- natives (graphics/natives.def); each draws through g's state and translation

    private static native void clearTransparent(Image image);

    private static native void setAlpha(Graphics g, int alpha);

    private static native void drawTriangle(Graphics g, int x1, int y1, int x2, int y2, int x3, int y3, int argb);

    private static native void fillTriangle(Graphics g, int x1, int y1, int x2, int y2, int x3, int y3, int argb);

    private static native void drawPolygon(Graphics g, int[] xs, int xOffset, int[] ys, int yOffset, int n, int argb);

    private static native void fillPolygon(Graphics g, int[] xs, int xOffset, int[] ys, int yOffset, int n, int argb);

    private static native void drawImage(Graphics g, Image img, int x, int y, int anchor, int transform);

    private static native void drawPixels(Graphics g, short[] pixels, boolean transparency, int offset, int scan,
                                          int x, int y, int width, int height, int transform, int format);

    private static native void getPixels(Graphics g, short[] pixels, int offset, int scan, int x, int y, int width,
                                         int height, int format);

    private static native void getPixels(Graphics g, int[] pixels, int offset, int scan, int x, int y, int width,
                                         int height, int format);
}

package javax.microedition.lcdui;

/**
 * The drawing state of MIDP 2.0 and its drawing operations. The state lives in the fields below;
 * the drawing methods are natives that read it (graphics/java_objects.h declares the same record
 * and graphics_records_check keeps the two in step: do not reorder, insert or remove fields).
 *
 * The clip is kept in buffer coordinates (translation applied), right and bottom exclusive. Every
 * sum of a coordinate and the translation is done in long and held inside the int range, so a
 * large translation or size never wraps round onto the visible area.
 */
public class Graphics {
    public static final int HCENTER = 1;
    public static final int VCENTER = 2;
    public static final int LEFT = 4;
    public static final int RIGHT = 8;
    public static final int TOP = 16;
    public static final int BOTTOM = 32;
    public static final int BASELINE = 64;
    public static final int SOLID = 0;
    public static final int DOTTED = 1;

    // --- the record the natives read (graphics/java_objects.h: GraphicsObject)
    private final Object lock;
    private boolean outerClipEnabled;
    int tx;
    int ty;
    int clipLeft;
    int clipTop;
    int clipRight;
    int clipBottom;
    int outerLeft;
    int outerTop;
    int outerRight;
    int outerBottom;
    int color;
    private int greyColor;
    private int grey;
    int pixel;
    int stroke;
    Font font;
    int maxWidth;
    int maxHeight;
    int cachedBuffer;
    Image target;
    private GraphicsSavedState firstSaved;
    private GraphicsSavedState currentSaved;
    boolean displayFlag;
    // --- end of the record

    Graphics(int w, int h) {
        lock = new Object();
        outerClipEnabled = true;
        maxWidth = w & 0x7FFF;
        maxHeight = h & 0x7FFF;
        reset();
    }

    void reset() {
        synchronized (lock) {
            font = Font.getDefaultFont();
            stroke = SOLID;
            color = 0xFF000000;
            greyColor = 0xFF000000;
            grey = 0;
            pixel = mapColor(0xFF000000, 0, false);
            tx = 0;
            ty = 0;
            if (outerClipEnabled) {
                clipLeft = outerLeft = 0;
                clipTop = outerTop = 0;
                clipRight = outerRight = maxWidth;
                clipBottom = outerBottom = maxHeight;
            }
        }
    }

    void reset(int x1, int y1, int x2, int y2) {
        reset();
        setClip(x1, y1, x2 - x1, y2 - y1);
    }

    void setSize(int w, int h) {
        target = null;
        maxWidth = w & 0x7FFF;
        maxHeight = h & 0x7FFF;
        reset(0, 0, w, h);
    }

    void setTarget(Image image) {
        target = image;
    }

    void setScreenGraphicsBehavior(boolean b) {
        displayFlag = b;
    }

    void setHardClip() {
        synchronized (lock) {
            if (outerClipEnabled) {
                outerLeft = clipLeft;
                outerTop = clipTop;
                outerRight = clipRight;
                outerBottom = clipBottom;
            }
        }
    }

    void clearHardClip() {
        synchronized (lock) {
            if (outerClipEnabled) {
                outerLeft = 0;
                outerTop = 0;
                outerRight = maxWidth;
                outerBottom = maxHeight;
            }
        }
    }

    void push_context() {
        GraphicsSavedState s;
        if (currentSaved == null) {
            if (firstSaved == null) {
                firstSaved = new GraphicsSavedState();
            }
            s = firstSaved;
        } else {
            if (currentSaved.next == null) {
                currentSaved.next = new GraphicsSavedState();
                currentSaved.next.previous = currentSaved;
            }
            s = currentSaved.next;
        }
        s.tx = tx;
        s.ty = ty;
        s.clipLeft = clipLeft;
        s.clipTop = clipTop;
        s.clipRight = clipRight;
        s.clipBottom = clipBottom;
        s.color = color;
        s.greyColor = greyColor;
        s.grey = grey;
        s.pixel = pixel;
        s.stroke = stroke;
        s.font = font;
        currentSaved = s;
    }

    void pop_context() {
        GraphicsSavedState s = currentSaved;
        if (s == null) {
            return;
        }
        tx = s.tx;
        ty = s.ty;
        clipLeft = Math.max(s.clipLeft, outerLeft);
        clipTop = Math.max(s.clipTop, outerTop);
        clipRight = Math.min(s.clipRight, outerRight);
        clipBottom = Math.min(s.clipBottom, outerBottom);
        if (clipLeft >= clipRight || clipTop >= clipBottom) {
            clipRight = clipLeft;
            clipBottom = clipTop;
        }
        color = s.color;
        greyColor = s.greyColor;
        grey = s.grey;
        pixel = s.pixel;
        stroke = s.stroke;
        font = s.font;
        currentSaved = s.previous;
    }

    /** a + b held inside the int range. */
    static int addHeld(int a, int b) {
        long sum = (long) a + b;
        if (sum > Integer.MAX_VALUE) {
            return Integer.MAX_VALUE;
        }
        if (sum < Integer.MIN_VALUE) {
            return Integer.MIN_VALUE;
        }
        return (int) sum;
    }

    public void translate(int x, int y) {
        tx = addHeld(tx, x);
        ty = addHeld(ty, y);
    }

    public int getTranslateX() {
        return tx;
    }

    public int getTranslateY() {
        return ty;
    }

    public int getColor() {
        return color & 0xFFFFFF;
    }

    public int getRedComponent() {
        return (color >> 16) & 0xFF;
    }

    public int getGreenComponent() {
        return (color >> 8) & 0xFF;
    }

    public int getBlueComponent() {
        return color & 0xFF;
    }

    public int getGrayScale() {
        if (color != greyColor) {
            grey = (((color >> 16) & 0xFF) * 76 + ((color >> 8) & 0xFF) * 150 + (color & 0xFF) * 29) >> 8;
            greyColor = color;
        }
        return grey;
    }

    public void setColor(int red, int green, int blue) {
        if (red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255) {
            throw new IllegalArgumentException();
        }
        setColor(red * 65536 + green * 256 + blue);
    }

    public void setColor(int rgb) {
        int c = rgb | 0xFF000000;
        if (c != color) {
            color = c;
            pixel = mapColor(c, 0, false);
        }
    }

    public void setGrayScale(int value) {
        if (value < 0 || value > 255) {
            throw new IllegalArgumentException();
        }
        color = 0xFF000000 + value * 0x010101;
        greyColor = color;
        grey = value;
        pixel = mapColor(color, value, true);
    }

    public Font getFont() {
        return font;
    }

    public void setFont(Font f) {
        font = f == null ? Font.getDefaultFont() : f;
    }

    public int getStrokeStyle() {
        return stroke;
    }

    public void setStrokeStyle(int style) {
        if (style != SOLID && style != DOTTED) {
            throw new IllegalArgumentException();
        }
        stroke = style;
    }

    public int getClipX() {
        return clipLeft - tx;
    }

    public int getClipY() {
        return clipTop - ty;
    }

    public int getClipWidth() {
        return clipRight - clipLeft;
    }

    public int getClipHeight() {
        return clipBottom - clipTop;
    }

    public void clipRect(int x, int y, int w, int h) {
        intersectClip(x, y, w, h, false);
    }

    public void setClip(int x, int y, int w, int h) {
        intersectClip(x, y, w, h, true);
    }

    /**
     * The clip becomes (x, y, w, h) translated and cut to the bounds (the outer clip for setClip,
     * the current clip for clipRect); an empty result is an empty clip at the bounds' top left.
     * Sums are taken in long, so an overflowing x + w reaches the bounds' right edge instead of
     * wrapping.
     */
    private void intersectClip(int x, int y, int w, int h, boolean outer) {
        int left = outer ? outerLeft : clipLeft;
        int top = outer ? outerTop : clipTop;
        long x1 = (long) x + tx;
        long y1 = (long) y + ty;
        long x2 = x1 + w;
        long y2 = y1 + h;
        long right = outer ? outerRight : clipRight;
        long bottom = outer ? outerBottom : clipBottom;
        if (x2 > right) {
            x2 = right;
        }
        if (y2 > bottom) {
            y2 = bottom;
        }
        if (x1 < left) {
            x1 = left;
        }
        if (y1 < top) {
            y1 = top;
        }
        if (w > 0 && h > 0 && x1 < x2 && y1 < y2) {
            clipLeft = (int) x1;
            clipTop = (int) y1;
            clipRight = (int) x2;
            clipBottom = (int) y2;
        } else {
            clipLeft = clipRight = left;
            clipTop = clipBottom = top;
        }
    }

    public native void drawLine(int x1, int y1, int x2, int y2);

    public native void fillRect(int x, int y, int width, int height);

    public native void drawRect(int x, int y, int width, int height);

    public native void drawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);

    public native void fillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);

    public native void fillArc(int x, int y, int width, int height, int startAngle, int arcAngle);

    public native void drawArc(int x, int y, int width, int height, int startAngle, int arcAngle);

    public native void drawString(String str, int x, int y, int anchor);

    public native void drawSubstring(String str, int offset, int len, int x, int y, int anchor);

    public native void drawChar(char character, int x, int y, int anchor);

    public native void drawChars(char[] data, int offset, int length, int x, int y, int anchor);

    public native void drawImage(Image img, int x, int y, int anchor);

    public native void drawRegion(Image src, int xSrc, int ySrc, int width, int height, int transform,
                                  int xDest, int yDest, int anchor);

    /** A TiledLayer's visible cells in one call: see GameAccess.drawTiles. */
    native void drawTiles(Image tiles, int[] tileX, int[] tileY, int[] cells, int across, int down, int x, int y,
                          int w, int h);

    public native void copyArea(int xSrc, int ySrc, int width, int height, int xDest, int yDest, int anchor);

    public native void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3);

    public native void drawRGB(int[] rgbData, int offset, int scanlength, int x, int y, int width, int height,
                               boolean processAlpha);

    public native int getDisplayColor(int color);

    static native int mapColor(int rgb, int grey, boolean isGrey);
}

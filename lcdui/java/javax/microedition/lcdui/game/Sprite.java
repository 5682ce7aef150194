package javax.microedition.lcdui.game;

import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

/**
 * An animated layer: frames are equal cells of one image shown in a frame sequence, drawn with one
 * of eight transforms about a reference pixel, with a collision rectangle tested against sprites,
 * tiled layers and images by rectangle or by pixels (any non-zero alpha counts as opaque).
 *
 * The reference pixel and the collision rectangle are kept in untransformed frame coordinates;
 * the Layer's position is the top left of the transformed frame.
 */
public class Sprite extends Layer {
    public static final int TRANS_NONE = 0;
    public static final int TRANS_ROT90 = 5;
    public static final int TRANS_ROT180 = 3;
    public static final int TRANS_ROT270 = 6;
    public static final int TRANS_MIRROR = 2;
    public static final int TRANS_MIRROR_ROT90 = 7;
    public static final int TRANS_MIRROR_ROT180 = 1;
    public static final int TRANS_MIRROR_ROT270 = 4;

    private Image image;
    private int rawFrames;
    private int[] frameX;
    private int[] frameY;
    private int frameWidth;
    private int frameHeight;
    private int[] sequence;
    private int index;
    private boolean customSequence;
    private int refX;
    private int refY;
    private int collX;
    private int collY;
    private int collW;
    private int collH;
    private int tCollX;
    private int tCollY;
    private int tCollW;
    private int tCollH;
    private int transform;

    public Sprite(Image image) {
        super(image.getWidth(), image.getHeight());
        initFrames(image, image.getWidth(), image.getHeight());
        defineCollisionRectangle(0, 0, frameWidth, frameHeight);
    }

    public Sprite(Image image, int frameWidth, int frameHeight) {
        super(frameWidth, frameHeight);
        checkFrames(image, frameWidth, frameHeight);
        initFrames(image, frameWidth, frameHeight);
        defineCollisionRectangle(0, 0, frameWidth, frameHeight);
    }

    public Sprite(Sprite s) {
        super(s.getWidth(), s.getHeight());
        image = Image.createImage(s.image);
        rawFrames = s.rawFrames;
        frameX = s.frameX;
        frameY = s.frameY;
        frameWidth = s.frameWidth;
        frameHeight = s.frameHeight;
        x = s.x;
        y = s.y;
        refX = s.refX;
        refY = s.refY;
        collX = s.collX;
        collY = s.collY;
        collW = s.collW;
        collH = s.collH;
        tCollX = s.tCollX;
        tCollY = s.tCollY;
        tCollW = s.tCollW;
        tCollH = s.tCollH;
        transform = s.transform;
        visible = s.visible;
        sequence = new int[s.sequence.length];
        System.arraycopy(s.sequence, 0, sequence, 0, sequence.length);
        customSequence = s.customSequence;
        index = s.index;
    }

    private static void checkFrames(Image image, int fw, int fh) {
        if (image == null) {
            throw new NullPointerException();
        }
        if (fw < 1 || fh < 1 || image.getWidth() % fw != 0 || image.getHeight() % fh != 0) {
            throw new IllegalArgumentException();
        }
    }

    /** The frames of the image; the sequence becomes the identity unless it is custom. */
    private void initFrames(Image image, int fw, int fh) {
        int across = image.getWidth() / fw;
        int down = image.getHeight() / fh;
        this.image = image;
        frameWidth = fw;
        frameHeight = fh;
        rawFrames = across * down;
        frameX = new int[rawFrames];
        frameY = new int[rawFrames];
        int i = 0;
        for (int fy = 0; fy < down; fy++) {
            for (int fx = 0; fx < across; fx++) {
                frameX[i] = fx * fw;
                frameY[i] = fy * fh;
                i++;
            }
        }
        if (!customSequence) {
            identitySequence();
        }
    }

    private void identitySequence() {
        sequence = new int[rawFrames];
        for (int i = 0; i < rawFrames; i++) {
            sequence[i] = i;
        }
    }

    public void defineReferencePixel(int x, int y) {
        refX = x;
        refY = y;
    }

    public void setRefPixelPosition(int x, int y) {
        this.x = x - getTransformedPtX(refX, refY, transform);
        this.y = y - getTransformedPtY(refX, refY, transform);
    }

    public int getRefPixelX() {
        return x + getTransformedPtX(refX, refY, transform);
    }

    public int getRefPixelY() {
        return y + getTransformedPtY(refX, refY, transform);
    }

    public void setFrame(int sequenceIndex) {
        if (sequenceIndex < 0 || sequenceIndex >= sequence.length) {
            throw new IndexOutOfBoundsException();
        }
        index = sequenceIndex;
    }

    public final int getFrame() {
        return index;
    }

    public int getRawFrameCount() {
        return rawFrames;
    }

    public int getFrameSequenceLength() {
        return sequence.length;
    }

    public void nextFrame() {
        index = (index + 1) % sequence.length;
    }

    public void prevFrame() {
        index = index == 0 ? sequence.length - 1 : index - 1;
    }

    public final void paint(Graphics g) {
        if (g == null) {
            throw new NullPointerException();
        }
        if (visible) {
            int f = sequence[index];
            g.drawRegion(image, frameX[f], frameY[f], frameWidth, frameHeight, transform, x, y,
                Graphics.TOP | Graphics.LEFT);
        }
    }

    public void setFrameSequence(int[] sequence) {
        if (sequence == null) {
            customSequence = false;
            identitySequence();
            index = 0;
            return;
        }
        if (sequence.length < 1) {
            throw new IllegalArgumentException();
        }
        for (int i = 0; i < sequence.length; i++) {
            if (sequence[i] < 0 || sequence[i] >= rawFrames) {
                throw new ArrayIndexOutOfBoundsException();
            }
        }
        this.sequence = new int[sequence.length];
        System.arraycopy(sequence, 0, this.sequence, 0, sequence.length);
        customSequence = true;
        index = 0;
    }

    public void setImage(Image img, int frameWidth, int frameHeight) {
        checkFrames(img, frameWidth, frameHeight);
        int frames = (img.getWidth() / frameWidth) * (img.getHeight() / frameHeight);
        if (frames < rawFrames) {
            customSequence = false;
            index = 0;
        }
        if (frameWidth == this.frameWidth && frameHeight == this.frameHeight) {
            initFrames(img, frameWidth, frameHeight);
            return;
        }
        int screenRefX = getRefPixelX();
        int screenRefY = getRefPixelY();
        setWidthImpl(frameWidth);
        setHeightImpl(frameHeight);
        initFrames(img, frameWidth, frameHeight);
        collX = 0;
        collY = 0;
        collW = frameWidth;
        collH = frameHeight;
        int t = transform;
        transform = TRANS_NONE;
        x = screenRefX - refX;
        y = screenRefY - refY;
        setTransform(t);
    }

    public void defineCollisionRectangle(int x, int y, int width, int height) {
        if (width < 0 || height < 0) {
            throw new IllegalArgumentException();
        }
        collX = x;
        collY = y;
        collW = width;
        collH = height;
        transformCollision(transform);
    }

    public void setTransform(int transform) {
        if (transform < 0 || transform > 7) {
            throw new IllegalArgumentException();
        }
        x += getTransformedPtX(refX, refY, this.transform) - getTransformedPtX(refX, refY, transform);
        y += getTransformedPtY(refX, refY, this.transform) - getTransformedPtY(refX, refY, transform);
        transformCollision(transform);
        boolean turned = transform >= TRANS_MIRROR_ROT270;
        setWidthImpl(turned ? frameHeight : frameWidth);
        setHeightImpl(turned ? frameWidth : frameHeight);
        this.transform = transform;
    }

    private void transformCollision(int t) {
        int fw = frameWidth;
        int fh = frameHeight;
        boolean turned = t >= TRANS_MIRROR_ROT270;
        tCollW = turned ? collH : collW;
        tCollH = turned ? collW : collH;
        switch (t) {
            case TRANS_NONE: tCollX = collX; tCollY = collY; break;
            case TRANS_MIRROR_ROT180: tCollX = collX; tCollY = fh - collH - collY; break;
            case TRANS_MIRROR: tCollX = fw - collW - collX; tCollY = collY; break;
            case TRANS_ROT180: tCollX = fw - collW - collX; tCollY = fh - collH - collY; break;
            case TRANS_MIRROR_ROT270: tCollX = collY; tCollY = collX; break;
            case TRANS_ROT90: tCollX = fh - collH - collY; tCollY = collX; break;
            case TRANS_ROT270: tCollX = collY; tCollY = fw - collW - collX; break;
            default: tCollX = fh - collH - collY; tCollY = fw - collW - collX; break;
        }
    }

    /** Where the frame's point (px, py) lands, from the transformed frame's top left. */
    int getTransformedPtX(int px, int py, int t) {
        switch (t) {
            case TRANS_NONE:
            case TRANS_MIRROR_ROT180: return px;
            case TRANS_MIRROR:
            case TRANS_ROT180: return frameWidth - px - 1;
            case TRANS_MIRROR_ROT270:
            case TRANS_ROT270: return py;
            case TRANS_ROT90:
            case TRANS_MIRROR_ROT90: return frameHeight - py - 1;
            default: throw new IllegalArgumentException();
        }
    }

    int getTransformedPtY(int px, int py, int t) {
        switch (t) {
            case TRANS_NONE:
            case TRANS_MIRROR: return py;
            case TRANS_MIRROR_ROT180:
            case TRANS_ROT180: return frameHeight - py - 1;
            case TRANS_MIRROR_ROT270:
            case TRANS_ROT90: return px;
            case TRANS_ROT270:
            case TRANS_MIRROR_ROT90: return frameWidth - px - 1;
            default: throw new IllegalArgumentException();
        }
    }

    // --- collisions. Rectangles are {left, top, right, bottom}, right and bottom exclusive.

    private int[] box() {
        return new int[] {x + tCollX, y + tCollY, x + tCollX + tCollW, y + tCollY + tCollH};
    }

    /** Whether a and b share a pixel: a collision rectangle of no width or height meets nothing. */
    private static boolean intersect(int[] a, int[] b) {
        return a[0] < b[2] && a[1] < b[3] && b[0] < a[2] && b[1] < a[3] && a[0] < a[2] && a[1] < a[3]
            && b[0] < b[2] && b[1] < b[3];
    }

    /** a cut to b (a is changed); false when nothing is left. */
    private static boolean clip(int[] a, int[] b) {
        a[0] = Math.max(a[0], b[0]);
        a[1] = Math.max(a[1], b[1]);
        a[2] = Math.min(a[2], b[2]);
        a[3] = Math.min(a[3], b[3]);
        return a[0] < a[2] && a[1] < a[3];
    }

    private int[] bounds() {
        return new int[] {x, y, x + width, y + height};
    }

    /** The pixels of the current frame, untransformed (frameWidth x frameHeight). */
    private int[] framePixels() {
        int[] rgb = new int[frameWidth * frameHeight];
        int f = sequence[index];
        image.getRGB(rgb, 0, frameWidth, frameX[f], frameY[f], frameWidth, frameHeight);
        return rgb;
    }

    /** Whether the frame pixel under the screen point (sx, sy) has a non-zero alpha. */
    private boolean opaqueAt(int[] frame, int sx, int sy) {
        int u = sx - x;
        int v = sy - y;
        int px;
        int py;
        switch (transform) {
            case TRANS_NONE: px = u; py = v; break;
            case TRANS_MIRROR_ROT180: px = u; py = frameHeight - 1 - v; break;
            case TRANS_MIRROR: px = frameWidth - 1 - u; py = v; break;
            case TRANS_ROT180: px = frameWidth - 1 - u; py = frameHeight - 1 - v; break;
            case TRANS_MIRROR_ROT270: px = v; py = u; break;
            case TRANS_ROT90: px = v; py = frameHeight - 1 - u; break;
            case TRANS_ROT270: px = frameWidth - 1 - v; py = u; break;
            default: px = frameWidth - 1 - v; py = frameHeight - 1 - u; break;
        }
        return (frame[py * frameWidth + px] >>> 24) != 0;
    }

    /** Whether any pixel of the overlap is opaque in this sprite and in the image's region placed at (ix, iy). */
    private boolean pixelsCollide(int[] overlap, Image img, int srcX, int srcY, int ix, int iy) {
        int w = overlap[2] - overlap[0];
        int h = overlap[3] - overlap[1];
        int[] other = new int[w * h];
        img.getRGB(other, 0, w, srcX + overlap[0] - ix, srcY + overlap[1] - iy, w, h);
        int[] frame = framePixels();
        for (int j = 0; j < h; j++) {
            for (int i = 0; i < w; i++) {
                if ((other[j * w + i] >>> 24) != 0 && opaqueAt(frame, overlap[0] + i, overlap[1] + j)) {
                    return true;
                }
            }
        }
        return false;
    }

    public final boolean collidesWith(Sprite s, boolean pixelLevel) {
        if (s == null) {
            throw new NullPointerException();
        }
        if (!visible || !s.visible) {
            return false;
        }
        int[] a = box();
        int[] b = s.box();
        if (!intersect(a, b)) {
            return false;
        }
        if (!pixelLevel) {
            return true;
        }
        if (!clip(a, bounds()) || !clip(b, s.bounds()) || !clip(a, b)) {
            return false;
        }
        int[] mine = framePixels();
        int[] theirs = s.framePixels();
        for (int sy = a[1]; sy < a[3]; sy++) {
            for (int sx = a[0]; sx < a[2]; sx++) {
                if (opaqueAt(mine, sx, sy) && s.opaqueAt(theirs, sx, sy)) {
                    return true;
                }
            }
        }
        return false;
    }

    public final boolean collidesWith(TiledLayer t, boolean pixelLevel) {
        if (!visible || !t.visible) {
            return false;
        }
        int[] a = box();
        int[] layer = {t.x, t.y, t.x + t.width, t.y + t.height};
        if (!intersect(a, layer)) {
            return false;
        }
        if (pixelLevel && !clip(a, bounds())) {
            return false;
        }
        if (!clip(a, layer)) {
            return false;
        }
        int cw = t.getCellWidth();
        int ch = t.getCellHeight();
        int col0 = Math.max(0, (a[0] - t.x) / cw);
        int col1 = Math.min(t.getColumns() - 1, (a[2] - 1 - t.x) / cw);
        int row0 = Math.max(0, (a[1] - t.y) / ch);
        int row1 = Math.min(t.getRows() - 1, (a[3] - 1 - t.y) / ch);
        for (int row = row0; row <= row1; row++) {
            for (int col = col0; col <= col1; col++) {
                if (cellCollides(t, a, col, row, pixelLevel)) {
                    return true;
                }
            }
        }
        return false;
    }

    /** Whether the cell holds a tile that meets the box a (by pixels with pixelLevel). */
    private boolean cellCollides(TiledLayer t, int[] a, int col, int row, boolean pixelLevel) {
        int tile = t.staticTileAt(col, row);
        if (tile == 0) {
            return false;
        }
        if (!pixelLevel) {
            return true;
        }
        int cellX = t.x + col * t.getCellWidth();
        int cellY = t.y + row * t.getCellHeight();
        int[] overlap = {a[0], a[1], a[2], a[3]};
        int[] cell = {cellX, cellY, cellX + t.getCellWidth(), cellY + t.getCellHeight()};
        return clip(overlap, cell) && pixelsCollide(overlap, t.image, t.tileX[tile], t.tileY[tile], cellX, cellY);
    }

    public final boolean collidesWith(Image image, int x, int y, boolean pixelLevel) {
        if (image == null) {
            throw new NullPointerException();
        }
        if (!visible) {
            return false;
        }
        int[] a = box();
        int[] b = {x, y, x + image.getWidth(), y + image.getHeight()};
        if (!intersect(a, b)) {
            return false;
        }
        if (!pixelLevel) {
            return true;
        }
        if (!clip(a, bounds()) || !clip(a, b)) {
            return false;
        }
        return pixelsCollide(a, image, 0, 0, x, y);
    }
}

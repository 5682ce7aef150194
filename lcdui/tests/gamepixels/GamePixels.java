import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.game.LayerManager;
import javax.microedition.lcdui.game.Sprite;
import javax.microedition.lcdui.game.TiledLayer;

/**
 * Sprites in every transform against a reference of the test's own: where each opaque frame pixel
 * lands on the screen is worked out from the transform's definition (mirror first, then turn
 * clockwise), and collisions with sprites, tiled layers and images, and the pictures painted, are
 * compared with that brute-force map over seeded random placements. Expectations in
 * gamepixels.expected: every case agrees.
 */
public class GamePixels {
    static int seed = 12345;

    static int next(int bound) {
        seed = seed * 1103515245 + 12345;
        return ((seed >>> 8) & 0xFFFFFF) % bound;
    }

    /** A frame strip of n frames of w x h with a few opaque pixels each, alphas 1 to 255. */
    static int[] speckled(int w, int h, int n) {
        int[] argb = new int[w * n * h];
        for (int i = 0; i < argb.length; i++) {
            int r = next(10);
            argb[i] = r < 4 ? ((1 + next(255)) << 24) | (next(0x1000000)) : 0;
        }
        return argb;
    }

    /** The screen point of frame pixel (px, py) of a fw x fh frame under transform t, from the frame's top left. */
    static int[] land(int px, int py, int fw, int fh, int t) {
        boolean mirror = t == Sprite.TRANS_MIRROR || t == Sprite.TRANS_MIRROR_ROT90
            || t == Sprite.TRANS_MIRROR_ROT180 || t == Sprite.TRANS_MIRROR_ROT270;
        int quarter;
        switch (t) {
            case Sprite.TRANS_NONE: case Sprite.TRANS_MIRROR: quarter = 0; break;
            case Sprite.TRANS_ROT90: case Sprite.TRANS_MIRROR_ROT90: quarter = 1; break;
            case Sprite.TRANS_ROT180: case Sprite.TRANS_MIRROR_ROT180: quarter = 2; break;
            default: quarter = 3; break;
        }
        int x = mirror ? fw - 1 - px : px;
        int y = py;
        int w = fw;
        int h = fh;
        for (int q = 0; q < quarter; q++) {
            int nx = h - 1 - y;
            y = x;
            x = nx;
            int s = w;
            w = h;
            h = s;
        }
        return new int[] {x, y};
    }

    /** A sprite placed at random: frames, transform, reference pixel, collision rectangle. */
    static class Placed {
        Sprite sprite;
        int[] argb;
        int stripW;
        int fw, fh, frame, t, cx, cy, cw, ch;

        Placed(int fw, int fh, int frames) {
            this.fw = fw;
            this.fh = fh;
            stripW = fw * frames;
            argb = speckled(fw, fh, frames);
            sprite = new Sprite(Image.createRGBImage(argb, stripW, fh, true), fw, fh);
            if (frames > 1) {
                int[] seq = new int[1 + next(4)];
                for (int i = 0; i < seq.length; i++) {
                    seq[i] = next(frames);
                }
                sprite.setFrameSequence(seq);
                sprite.setFrame(next(seq.length));
                frame = seq[sprite.getFrame()];
            }
            // Half keep the whole frame; the others a rectangle that may stick out or be empty.
            cw = fw;
            ch = fh;
            if (next(2) == 0) {
                cx = next(fw + 2) - 1;
                cy = next(fh + 2) - 1;
                cw = next(fw + 2);
                ch = next(fh + 2);
                sprite.defineCollisionRectangle(cx, cy, cw, ch);
            }
            sprite.defineReferencePixel(next(fw), next(fh));
            t = next(8);
            sprite.setTransform(t);
            sprite.setRefPixelPosition(next(14), next(14));
        }

        /** The screen points the frame's opaque pixels inside the collision rectangle cover, in a 48 x 48 field from (-16, -16). */
        boolean[] field() {
            boolean[] f = new boolean[48 * 48];
            for (int py = 0; py < fh; py++) {
                for (int px = 0; px < fw; px++) {
                    boolean inside = px >= cx && px < cx + cw && py >= cy && py < cy + ch;
                    if ((argb[py * stripW + frame * fw + px] >>> 24) == 0 || !inside) {
                        continue;
                    }
                    int[] p = land(px, py, fw, fh, t);
                    int sx = sprite.getX() + p[0] + 16;
                    int sy = sprite.getY() + p[1] + 16;
                    if (sx >= 0 && sy >= 0 && sx < 48 && sy < 48) {
                        f[sy * 48 + sx] = true;
                    }
                }
            }
            return f;
        }

        /** The transformed collision rectangle on the screen, {left, top, right, bottom}. */
        int[] box() {
            int[] a = land(cx, cy, fw, fh, t);
            int[] b = land(cx + cw - 1, cy + ch - 1, fw, fh, t);
            if (cw == 0 || ch == 0) {
                return new int[] {0, 0, 0, 0};
            }
            return new int[] {sprite.getX() + Math.min(a[0], b[0]), sprite.getY() + Math.min(a[1], b[1]),
                sprite.getX() + Math.max(a[0], b[0]) + 1, sprite.getY() + Math.max(a[1], b[1]) + 1};
        }
    }

    static boolean meet(boolean[] a, boolean[] b) {
        for (int i = 0; i < a.length; i++) {
            if (a[i] && b[i]) {
                return true;
            }
        }
        return false;
    }

    static boolean overlap(int[] a, int[] b) {
        return a[0] < b[2] && a[1] < b[3] && b[0] < a[2] && b[1] < a[3] && a[0] < a[2] && a[1] < a[3]
            && b[0] < b[2] && b[1] < b[3];
    }

    static String report(String what, int cases, int hits, int differ, String first) {
        return what + ": " + cases + " cases, " + hits + " collide, " + differ + " differ" + (first == null ? "" : " first " + first);
    }

    static void sprites() {
        int hits = 0, differ = 0, rectDiffer = 0, rectHits = 0;
        String first = null;
        for (int c = 0; c < 1500; c++) {
            Placed a = new Placed(1 + next(9), 1 + next(9), 1 + next(3));
            Placed b = new Placed(1 + next(9), 1 + next(9), 1 + next(3));
            boolean want = meet(a.field(), b.field());
            boolean got = a.sprite.collidesWith(b.sprite, true);
            if (want) {
                hits++;
            }
            if (want != got) {
                differ++;
                if (first == null) {
                    first = "case " + c + " transforms " + a.t + "," + b.t + " want " + want;
                }
            }
            boolean boxes = overlap(a.box(), b.box());
            if (boxes) {
                rectHits++;
            }
            if (boxes != a.sprite.collidesWith(b.sprite, false)) {
                rectDiffer++;
            }
        }
        System.out.println(report("sprite with sprite by pixels", 1500, hits, differ, first));
        System.out.println("sprite with sprite by rectangles: " + rectHits + " collide, " + rectDiffer + " differ");
    }

    static void tiles() {
        int hits = 0, differ = 0;
        String first = null;
        for (int c = 0; c < 600; c++) {
            int tw = 1 + next(4);
            int th = 1 + next(4);
            int[] set = speckled(tw, th, 3);
            TiledLayer layer = new TiledLayer(6, 6, Image.createRGBImage(set, tw * 3, th, true), tw, th);
            int anim = layer.createAnimatedTile(1 + next(3));
            for (int r = 0; r < 6; r++) {
                for (int col = 0; col < 6; col++) {
                    int k = next(6);
                    layer.setCell(col, r, k == 4 ? anim : k == 5 ? 0 : k);
                }
            }
            layer.setPosition(next(16) - 4, next(16) - 4);
            boolean[] f = new boolean[48 * 48];
            for (int r = 0; r < 6; r++) {
                for (int col = 0; col < 6; col++) {
                    int tile = layer.getCell(col, r);
                    tile = tile < 0 ? layer.getAnimatedTile(tile) : tile;
                    if (tile == 0) {
                        continue;
                    }
                    for (int y = 0; y < th; y++) {
                        for (int x = 0; x < tw; x++) {
                            int sx = layer.getX() + col * tw + x + 16;
                            int sy = layer.getY() + r * th + y + 16;
                            if ((set[y * tw * 3 + (tile - 1) * tw + x] >>> 24) != 0 && sx < 48 && sy < 48) {
                                f[sy * 48 + sx] = true;
                            }
                        }
                    }
                }
            }
            Placed a = new Placed(1 + next(9), 1 + next(9), 1);
            boolean want = meet(a.field(), f);
            if (want) {
                hits++;
            }
            if (want != a.sprite.collidesWith(layer, true)) {
                differ++;
                if (first == null) {
                    first = "case " + c + " transform " + a.t + " want " + want;
                }
            }
        }
        System.out.println(report("sprite with tiled layer by pixels", 600, hits, differ, first));
    }

    static void images() {
        int hits = 0, differ = 0;
        String first = null;
        for (int c = 0; c < 600; c++) {
            int w = 1 + next(10);
            int h = 1 + next(10);
            int[] argb = speckled(w, h, 1);
            int ix = next(16) - 4;
            int iy = next(16) - 4;
            boolean[] f = new boolean[48 * 48];
            for (int y = 0; y < h; y++) {
                for (int x = 0; x < w; x++) {
                    if ((argb[y * w + x] >>> 24) != 0) {
                        f[(iy + y + 16) * 48 + ix + x + 16] = true;
                    }
                }
            }
            Placed a = new Placed(1 + next(9), 1 + next(9), 1);
            boolean want = meet(a.field(), f);
            if (want) {
                hits++;
            }
            if (want != a.sprite.collidesWith(Image.createRGBImage(argb, w, h, true), ix, iy, true)) {
                differ++;
                if (first == null) {
                    first = "case " + c + " transform " + a.t + " want " + want;
                }
            }
        }
        System.out.println(report("sprite with image by pixels", 600, hits, differ, first));
    }

    /** Sprites painted through a LayerManager whose view window lies partly off the screen. */
    static void painting() {
        int differ = 0;
        String first = null;
        for (int c = 0; c < 200; c++) {
            Placed a = new Placed(1 + next(9), 1 + next(9), 1 + next(3));
            int vx = next(20) - 10;
            int vy = next(20) - 10;
            int vw = 5 + next(30);
            int vh = 5 + next(30);
            int dx = next(20) - 10;
            int dy = next(20) - 10;
            LayerManager m = new LayerManager();
            m.append(a.sprite);
            m.setViewWindow(vx, vy, vw, vh);
            Image screen = Image.createImage(48, 48);
            Graphics g = screen.getGraphics();
            g.setColor(0x123456);
            g.fillRect(0, 0, 48, 48);
            m.paint(g, dx, dy);
            int[] got = new int[48 * 48];
            screen.getRGB(got, 0, 48, 0, 0, 48, 48);
            int[] want = new int[48 * 48];
            for (int i = 0; i < want.length; i++) {
                want[i] = 0xFF123456;
            }
            for (int py = 0; py < a.fh; py++) {
                for (int px = 0; px < a.fw; px++) {
                    int v = a.argb[py * a.stripW + a.frame * a.fw + px];
                    if ((v >>> 24) == 0) {
                        continue;
                    }
                    int[] p = land(px, py, a.fw, a.fh, a.t);
                    int wx = a.sprite.getX() + p[0];
                    int wy = a.sprite.getY() + p[1];
                    int sx = wx - vx + dx;
                    int sy = wy - vy + dy;
                    if (wx >= vx && wy >= vy && wx < vx + vw && wy < vy + vh && sx >= 0 && sy >= 0 && sx < 48 && sy < 48) {
                        want[sy * 48 + sx] = blend(v, 0xFF123456);
                    }
                }
            }
            Image ref = Image.createRGBImage(want, 48, 48, false);
            int[] norm = new int[48 * 48];
            ref.getRGB(norm, 0, 48, 0, 0, 48, 48);
            for (int i = 0; i < norm.length; i++) {
                if (!close(norm[i], got[i])) {
                    differ++;
                    if (first == null) {
                        first = "case " + c + " transform " + a.t + " pixel " + (i % 48) + "," + (i / 48)
                            + " got " + Integer.toHexString(got[i]) + " want " + Integer.toHexString(norm[i]);
                    }
                    break;
                }
            }
        }
        System.out.println("sprites painted through a view window: 200 cases, " + differ + " differ" + (first == null ? "" : " first " + first));
    }

    /**
     * v blended over an opaque background as the screen's 565 pixels do: a weight of alpha / 8
     * thirty-seconds, each channel at the screen's depth; the answer is the 888 colour that stands
     * for that 565 pixel.
     */
    static int blend(int v, int bg) {
        int a = (v >>> 24) >> 3;
        int[] bits = {3, 2, 3};
        int out = 0xFF000000;
        for (int c = 0; c < 3; c++) {
            int s = 16 - 8 * c;
            int f = ((v >> s) & 0xFF) >> bits[c];
            int b = ((bg >> s) & 0xFF) >> bits[c];
            out |= ((b + (((f - b) * a) >> 5)) << bits[c]) << s;
        }
        return (v >>> 24) == 255 ? v | 0xFF000000 : out;
    }

    /** Equal as 565 pixels, within one step a channel (the packed blend rounds some down). */
    static boolean close(int p, int q) {
        for (int s = 0; s < 24; s += 8) {
            int d = ((p >> s) & 0xFF) - ((q >> s) & 0xFF);
            if (d > 8 || d < -8) {
                return false;
            }
        }
        return true;
    }

    public static void main(String[] args) {
        sprites();
        tiles();
        images();
        painting();
    }
}

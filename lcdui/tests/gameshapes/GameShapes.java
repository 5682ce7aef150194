import com.nokia.mid.ui.DirectGraphics;
import com.nokia.mid.ui.DirectUtils;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.game.LayerManager;
import javax.microedition.lcdui.game.Sprite;
import javax.microedition.lcdui.game.TiledLayer;

/**
 * The pixels games draw: regions in every transform and anchor under a translation and a clip,
 * ARGB rows with negative and zero scan lengths, tiled layers and layer managers painted at
 * offsets through clips, and the direct-graphics image manipulations. Each picture prints as one
 * letter a pixel; the expectation (gameshapes.expected) is computed by gen_expected.py from the
 * documented geometry, independently of the engine. Arcs, triangles and dotted strokes, whose
 * exact pixels are the rasteriser's own, are checked by what must hold between two drawings.
 */
public class GameShapes {
    static final int BG = 0x808080;
    static final int[] COLOURS = {
        BG, 0xF80000, 0x00FC00, 0x0000F8, 0x000000, 0xF8FC00, 0x00FCF8, 0xF800F8, 0xF8FCF8, 0xF88000, 0x8000F8,
        0xF00000, 0x00F000, 0x0000F0, 0xF0F000,
    };
    static final String LETTERS = ".RGBKYCMWoprgby";
    static final int[] ANCHORS = {
        Graphics.TOP | Graphics.LEFT, Graphics.TOP | Graphics.HCENTER, Graphics.TOP | Graphics.RIGHT,
        Graphics.VCENTER | Graphics.LEFT, Graphics.VCENTER | Graphics.HCENTER, Graphics.VCENTER | Graphics.RIGHT,
        Graphics.BOTTOM | Graphics.LEFT, Graphics.BOTTOM | Graphics.HCENTER, Graphics.BOTTOM | Graphics.RIGHT,
    };

    /** An opaque image drawn from rows of palette letters. */
    static Image letters(String rows) {
        int w = rows.indexOf('|') < 0 ? rows.length() : rows.indexOf('|');
        int h = (rows.length() + 1) / (w + 1);
        int[] argb = new int[w * h];
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                argb[y * w + x] = 0xFF000000 | COLOURS[LETTERS.indexOf(rows.charAt(y * (w + 1) + x))];
            }
        }
        return Image.createRGBImage(argb, w, h, true);
    }

    static Image canvas(int w, int h) {
        Image img = Image.createImage(w, h);
        Graphics g = img.getGraphics();
        g.setColor(BG);
        g.fillRect(0, 0, w, h);
        return img;
    }

    /** The image as rows of letters, '?' for a colour off the palette. */
    static String show(Image img) {
        int w = img.getWidth();
        int h = img.getHeight();
        int[] rgb = new int[w * h];
        img.getRGB(rgb, 0, w, 0, 0, w, h);
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < rgb.length; i++) {
            if (i > 0 && i % w == 0) {
                sb.append('|');
            }
            char c = '?';
            for (int k = 0; k < COLOURS.length; k++) {
                if ((rgb[i] & 0xFFFFFF) == COLOURS[k]) {
                    c = LETTERS.charAt(k);
                }
            }
            sb.append(c);
        }
        return sb.toString();
    }

    static String name(Throwable t) {
        String n = t.getClass().getName();
        return n.substring(n.lastIndexOf('.') + 1);
    }

    public static void main(String[] args) {
        regions();
        rgbRows();
        tiles();
        layers();
        manipulations();
        shapes();
    }

    /** drawRegion of a 3 x 2 region in each transform at each anchor, translated and clipped. */
    static void regions() {
        Image src = letters("MMMM|MRGB|MKYC");
        for (int t = 0; t < 8; t++) {
            for (int a = 0; a < ANCHORS.length; a++) {
                Image dst = canvas(10, 10);
                Graphics g = dst.getGraphics();
                g.translate(1, 2);
                g.setClip(0, -1, 7, 7);
                g.drawRegion(src, 1, 1, 3, 2, t, 3, 3, ANCHORS[a]);
                System.out.println("region " + t + " anchor " + ANCHORS[a] + ": " + show(dst));
            }
            System.out.println("image of region " + t + ": " + show(Image.createImage(src, 1, 1, 3, 2, t)));
        }
    }

    /** drawRGB over a 15-entry array; alpha 0 at entries 3 and 7. */
    static void rgbRows() {
        int[] data = new int[15];
        String row = "RGBKYCMWopRGBKY";
        for (int i = 0; i < data.length; i++) {
            int alpha = i == 3 || i == 7 ? 0 : 0xFF000000;
            data[i] = alpha | COLOURS[LETTERS.indexOf(row.charAt(i))];
        }
        // offset, scan, x, y, w, h, processAlpha (1), translate x, y, clip x, y, w, h (in translated space)
        int[][] cases = {
            {0, 5, 1, 1, 5, 3, 1, 0, 0, 0, 0, 8, 6},
            {10, -5, 1, 1, 5, 3, 1, 0, 0, 0, 0, 8, 6},
            {12, -5, 0, 0, 3, 3, 0, 0, 0, 0, 0, 8, 6},
            {0, 5, -2, -1, 5, 3, 1, 0, 0, 0, 0, 8, 6},
            {0, 5, -1, -1, 5, 3, 1, 2, 2, 0, 0, 3, 2},
            {1, 3, 1, 1, 2, 4, 1, 0, 0, 0, 0, 8, 6},
            {2, 0, 0, 0, 3, 4, 1, 0, 0, 0, 0, 8, 6},
            {0, 100, 0, 0, 5, 1, 1, 0, 0, 0, 0, 8, 6},
            {14, -100, 1, 2, 1, 1, 0, 0, 0, 0, 0, 8, 6},
            {0, 5, 0, 0, 5, 4, 1, 0, 0, 0, 0, 8, 6},
            {4, -5, 0, 0, 5, 2, 1, 0, 0, 0, 0, 8, 6},
            {11, 5, 0, 0, 5, 1, 1, 0, 0, 0, 0, 8, 6},
            {-1, 5, 0, 0, 5, 1, 1, 0, 0, 0, 0, 8, 6},
            {0, 5, 50, 50, 5, 4, 1, 0, 0, 0, 0, 8, 6},
        };
        for (int i = 0; i < cases.length; i++) {
            int[] c = cases[i];
            Image dst = canvas(8, 6);
            Graphics g = dst.getGraphics();
            g.translate(c[7], c[8]);
            g.setClip(c[9], c[10], c[11], c[12]);
            String out;
            try {
                g.drawRGB(data, c[0], c[1], c[2], c[3], c[4], c[5], c[6] == 1);
                out = show(dst);
            } catch (Throwable t) {
                out = name(t);
            }
            System.out.println("drawRGB " + c[0] + " " + c[1] + " " + c[2] + "," + c[3] + " " + c[4] + "x" + c[5]
                + ": " + out);
        }
    }

    static final String TILES = "RGBB|GRBK|YCop|MWpo";

    /** A 4 x 3 layer of 2 x 2 tiles: static, animated (negative) and filled cells, painted through a clip. */
    static void tiles() {
        TiledLayer layer = new TiledLayer(4, 3, letters(TILES), 2, 2);
        int a1 = layer.createAnimatedTile(3);
        int a2 = layer.createAnimatedTile(2);
        int[][] cells = {{1, 2, a1, 0}, {0, 3, 4, a1}, {a2, a1, 1, 2}};
        for (int r = 0; r < 3; r++) {
            for (int c = 0; c < 4; c++) {
                layer.setCell(c, r, cells[r][c]);
            }
        }
        layer.fillCells(3, 0, 1, 2, a2);
        layer.setPosition(1, 2);
        System.out.println("animated " + a1 + " " + a2 + ", cell 3,1 " + layer.getCell(3, 1));
        System.out.println("tiled: " + paintTiles(layer));
        layer.setAnimatedTile(a1, 4);
        System.out.println("tiled, -1 shows 4: " + paintTiles(layer));
        // Two more tiles: the cells and the animated tiles stay.
        layer.setStaticTileSet(letters(TILES + "|KKWW|KKWW"), 2, 2);
        layer.setCell(0, 0, 5);
        layer.setCell(2, 2, 6);
        System.out.println("six tiles: " + paintTiles(layer) + " animated " + layer.getAnimatedTile(a1)
            + " " + layer.getAnimatedTile(a2));
        // Sixteen tiles of one pixel: still more, so still kept, in a layer of 4 x 3 pixels.
        layer.setStaticTileSet(letters(TILES), 1, 1);
        System.out.println("one-pixel tiles: " + layer.getWidth() + "x" + layer.getHeight() + " " + paintTiles(layer));
    }

    static String paintTiles(TiledLayer layer) {
        Image dst = canvas(12, 10);
        Graphics g = dst.getGraphics();
        g.translate(1, 0);
        g.setClip(2, 1, 7, 6);
        layer.paint(g);
        return show(dst) + " clip " + g.getClipX() + "," + g.getClipY() + " " + g.getClipWidth() + "x"
            + g.getClipHeight();
    }

    /** A sprite over a tiled layer through a view window, painted at an offset under a clip. */
    static void layers() {
        TiledLayer ground = new TiledLayer(4, 3, letters(TILES), 2, 2);
        ground.fillCells(0, 0, 4, 3, 1);
        ground.setCell(1, 1, 4);
        // A see-through corner: the ground shows through it.
        Sprite top = new Sprite(Image.createRGBImage(new int[] {0xFFF800F8, 0xFFF800F8, 0xFFF800F8, 0}, 2, 2, true));
        top.setPosition(3, 1);
        Sprite other = new Sprite(letters("BB|BB"));
        other.setPosition(4, 2);
        LayerManager lm = new LayerManager();
        lm.append(top);
        lm.append(ground);
        lm.insert(other, 0);
        lm.remove(other);
        lm.insert(other, 2);
        lm.setViewWindow(1, 1, 5, 4);
        System.out.println("layers " + (lm.getLayerAt(0) == top) + " " + (lm.getLayerAt(1) == ground)
            + " " + (lm.getLayerAt(2) == other));
        Image dst = canvas(10, 8);
        Graphics g = dst.getGraphics();
        g.translate(1, 1);
        g.setClip(0, 0, 6, 5);
        lm.paint(g, 2, 1);
        System.out.println("view: " + show(dst) + " translate " + g.getTranslateX() + "," + g.getTranslateY()
            + " clip " + g.getClipX() + "," + g.getClipY() + " " + g.getClipWidth() + "x" + g.getClipHeight());
        // The sprite above the ground moved behind it.
        lm.insert(top, 1);
        dst = canvas(10, 8);
        lm.paint(dst.getGraphics(), 0, 0);
        System.out.println("sprite behind: " + show(dst));
        // No view window: everything from the origin, painted at an offset through the clip.
        LayerManager whole = new LayerManager();
        whole.append(ground);
        dst = canvas(10, 8);
        g = dst.getGraphics();
        g.setClip(1, 1, 8, 6);
        whole.paint(g, 2, 3);
        System.out.println("no view window: " + show(dst));
    }

    static final int[] MANIPULATIONS = {
        0, DirectGraphics.FLIP_HORIZONTAL, DirectGraphics.FLIP_VERTICAL, DirectGraphics.ROTATE_90,
        DirectGraphics.ROTATE_180, DirectGraphics.ROTATE_270, DirectGraphics.FLIP_HORIZONTAL | DirectGraphics.ROTATE_90,
        DirectGraphics.FLIP_VERTICAL | DirectGraphics.ROTATE_90,
    };

    /** The direct-graphics drawImage and drawPixels with manipulations at anchors, translated and clipped. */
    static void manipulations() {
        Image src = letters("RGB|KYC");
        short[] pixels = {(short) 0xF800, 0x07E0, 0x001F, 0x0000, (short) 0xFFE0, 0x07FF};
        for (int m = 0; m < MANIPULATIONS.length; m++) {
            int[] anchors = {ANCHORS[0], ANCHORS[8], ANCHORS[4]};
            for (int a = 0; a < anchors.length; a++) {
                Image dst = canvas(8, 8);
                Graphics g = dst.getGraphics();
                g.translate(1, 1);
                g.setClip(0, 0, 6, 5);
                DirectUtils.getDirectGraphics(g).drawImage(src, 3, 3, anchors[a], MANIPULATIONS[m]);
                System.out.println("drawImage " + MANIPULATIONS[m] + " anchor " + anchors[a] + ": " + show(dst));
            }
            Image dst = canvas(8, 8);
            Graphics g = dst.getGraphics();
            g.translate(1, 1);
            g.setClip(0, 0, 6, 5);
            DirectUtils.getDirectGraphics(g).drawPixels(pixels, false, 0, 3, 4, 3, 3, 2, MANIPULATIONS[m],
                DirectGraphics.TYPE_USHORT_565_RGB);
            System.out.println("drawPixels " + MANIPULATIONS[m] + ": " + show(dst));
            // The 4-bit formats: 444 draws every pixel, 4444 with transparency skips alpha 0.
            short[] nibbles = {(short) 0xFF00, (short) 0xF0F0, 0x0000, (short) 0xF000, (short) 0xFFF0, (short) 0xF00F};
            int[] formats = {DirectGraphics.TYPE_USHORT_444_RGB, DirectGraphics.TYPE_USHORT_4444_ARGB};
            for (int f = 0; f < formats.length; f++) {
                dst = canvas(8, 8);
                g = dst.getGraphics();
                g.translate(1, 1);
                g.setClip(0, 0, 6, 5);
                DirectUtils.getDirectGraphics(g).drawPixels(nibbles, true, 0, 3, 4, 3, 3, 2, MANIPULATIONS[m],
                    formats[f]);
                System.out.println("drawPixels " + formats[f] + " " + MANIPULATIONS[m] + ": " + show(dst));
            }
        }
    }

    /** Pixels drawn by one call, as a mask of the picture's pixels off the background. */
    interface Shape {
        void draw(Graphics g);
    }

    static boolean[] mask(Shape s, int stroke) {
        Image img = canvas(40, 40);
        Graphics g = img.getGraphics();
        g.setColor(0);
        g.setStrokeStyle(stroke);
        s.draw(g);
        int[] rgb = new int[40 * 40];
        img.getRGB(rgb, 0, 40, 0, 0, 40, 40);
        boolean[] m = new boolean[rgb.length];
        for (int i = 0; i < rgb.length; i++) {
            m[i] = (rgb[i] & 0xFFFFFF) != BG;
        }
        return m;
    }

    /** "same", or how a's pixels stand to b's: "within" (a subset), else "differ". */
    static String relation(boolean[] a, boolean[] b) {
        boolean same = true;
        boolean within = true;
        for (int i = 0; i < a.length; i++) {
            same &= a[i] == b[i];
            within &= !a[i] || b[i];
        }
        return same ? "same" : within ? "within" : "differ";
    }

    static int count(boolean[] m) {
        int n = 0;
        for (int i = 0; i < m.length; i++) {
            n += m[i] ? 1 : 0;
        }
        return n;
    }

    static boolean[] arcMask(final boolean fill, final int start, final int angle) {
        return mask(new Shape() {
            public void draw(Graphics g) {
                if (fill) {
                    g.fillArc(2, 2, 20, 15, start, angle);
                } else {
                    g.drawArc(2, 2, 20, 15, start, angle);
                }
            }
        }, Graphics.SOLID);
    }

    static void arc(boolean fill, int start, int angle, int start2, int angle2) {
        boolean[] a = arcMask(fill, start, angle);
        System.out.println((fill ? "fillArc " : "drawArc ") + start + " " + angle + " against " + start2 + " "
            + angle2 + ": " + relation(a, arcMask(fill, start2, angle2)) + (count(a) > 0 ? "" : " (empty)"));
    }

    static void shapes() {
        arc(true, 0, -90, 270, 90);
        arc(true, 45, -180, -135, 180);
        arc(true, 30, -400, 0, 360);
        arc(true, 10, 370, 0, 360);
        arc(true, -10, 20, 350, 20);
        arc(true, 720, 90, 0, 90);
        arc(false, 0, -90, 270, 90);
        arc(false, -45, 450, 0, 360);
        arc(false, 100, -720, 0, 360);
        boolean[] line = mask(new Shape() {
            public void draw(Graphics g) {
                g.drawLine(1, 1, 19, 10);
            }
        }, Graphics.SOLID);
        boolean[] collinear = mask(new Shape() {
            public void draw(Graphics g) {
                g.fillTriangle(1, 1, 19, 10, 9, 5);
            }
        }, Graphics.SOLID);
        boolean[] point = mask(new Shape() {
            public void draw(Graphics g) {
                g.fillTriangle(4, 4, 4, 4, 4, 4);
            }
        }, Graphics.SOLID);
        System.out.println("fillTriangle of collinear points against their line: " + relation(collinear, line)
            + ", of one point: " + count(point) + " pixels");
        // The lines joining the vertices are part of the fill, an edge running down to the left too.
        boolean[] edges = mask(new Shape() {
            public void draw(Graphics g) {
                g.drawLine(33, 23, 3, 26);
                g.drawLine(3, 26, 2, 31);
                g.drawLine(2, 31, 33, 23);
            }
        }, Graphics.SOLID);
        boolean[] filled = mask(new Shape() {
            public void draw(Graphics g) {
                g.fillTriangle(33, 23, 3, 26, 2, 31);
            }
        }, Graphics.SOLID);
        System.out.println("fillTriangle against its edges: " + relation(edges, filled));
        boolean[] dotted = mask(new Shape() {
            public void draw(Graphics g) {
                g.drawLine(1, 1, 19, 10);
            }
        }, Graphics.DOTTED);
        System.out.println("dotted line against solid: " + relation(dotted, line) + ", "
            + (count(dotted) * 2 > count(line) && count(dotted) < count(line) ? "gaps" : "no gaps"));
        boolean[] rect = mask(new Shape() {
            public void draw(Graphics g) {
                g.drawRect(2, 3, 17, 12);
            }
        }, Graphics.SOLID);
        boolean[] dottedRect = mask(new Shape() {
            public void draw(Graphics g) {
                g.drawRect(2, 3, 17, 12);
            }
        }, Graphics.DOTTED);
        System.out.println("dotted rect against solid: " + relation(dottedRect, rect) + ", solid " + count(rect)
            + " pixels, dotted " + (count(dottedRect) * 2 > count(rect) && count(dottedRect) < count(rect)
            ? "with gaps" : "without gaps"));
        boolean[] fill = mask(new Shape() {
            public void draw(Graphics g) {
                g.fillRect(2, 3, 17, 12);
            }
        }, Graphics.DOTTED);
        System.out.println("dotted fillRect: " + count(fill) + " pixels");
        Image dst = canvas(8, 6);
        Graphics g = dst.getGraphics();
        g.translate(3, 2);
        g.clipRect(-1, -1, 4, 3);
        g.translate(-1, 0);
        g.setColor(0);
        g.fillRect(-10, -10, 50, 50);
        System.out.println("translate, clip, translate: " + show(dst) + " clip " + g.getClipX() + "," + g.getClipY()
            + " " + g.getClipWidth() + "x" + g.getClipHeight());
    }
}

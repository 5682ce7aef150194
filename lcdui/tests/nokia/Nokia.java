import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

import com.nokia.mid.ui.DirectGraphics;
import com.nokia.mid.ui.DirectUtils;

/**
 * The direct-graphics extension drawn into mutable images and read back with getRGB: colours with
 * alpha, the manipulation table (against drawRegion with every transform), the pixel formats in
 * and out, the 1-bit formats with masks, triangles and polygons, the factories, and the argument
 * checks in their order. Expectations in nokia.expected.
 */
public class Nokia {
    static final int TL = Graphics.TOP | Graphics.LEFT;
    static final int FH = DirectGraphics.FLIP_HORIZONTAL;
    static final int FV = DirectGraphics.FLIP_VERTICAL;
    // A 3 x 2 RGBA PNG: red, green, blue / white, transparent, grey at alpha 128 (lcdui/tests/resources/tiny.png).
    static final byte[] PNG = {-119, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 0, 3, 0, 0, 0, 2, 8,
        6, 0, 0, 0, -99, 116, 102, 26, 0, 0, 0, 25, 73, 68, 65, 84, 120, -100, 99, -8, -49, -64, -16, 31, 12, 25, -2, 3,
        73, 32, 96, 0, -126, 6, 32, 0, 0, -96, 126, 11, -9, -80, 68, -22, 69, 0, 0, 0, 0, 73, 69, 78, 68, -82, 66, 96,
        -126};

    interface Call {
        Object run() throws Exception;
    }

    static void check(String name, Call call) {
        String out;
        try {
            Object r = call.run();
            out = r == null ? "ok" : r.toString();
        } catch (Throwable t) {
            String n = t.getClass().getName();
            out = n.substring(n.lastIndexOf('.') + 1);
            if (t.getMessage() != null) {
                out += " \"" + t.getMessage() + "\"";
            }
        }
        System.out.println(name + ": " + out);
    }

    static String hex(int v) {
        return Integer.toHexString(v);
    }

    static int[] rgb(Image img) {
        int w = img.getWidth(), h = img.getHeight();
        int[] rgb = new int[w * h];
        img.getRGB(rgb, 0, w, 0, 0, w, h);
        return rgb;
    }

    static int pixel(Image img, int x, int y) {
        int[] p = new int[1];
        img.getRGB(p, 0, 1, x, y, 1, 1);
        return p[0] & 0xFFFFFF;
    }

    /** Rows of the image's colours (without alpha), one hex value per pixel. */
    static String pixels(Image img) {
        int w = img.getWidth();
        int[] rgb = rgb(img);
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < rgb.length; i++) {
            b.append(i == 0 ? "" : i % w == 0 ? " / " : " ").append(hex(rgb[i] & 0xFFFFFF));
        }
        return b.toString();
    }

    /**
     * Rows of the image as characters: B black, W white, w the white of 4-bit channels (f0f0f0), .
     * the grey background, x anything else.
     */
    static String picture(Image img) {
        int w = img.getWidth();
        int[] rgb = rgb(img);
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < rgb.length; i++) {
            int c = rgb[i] & 0xFFFFFF;
            b.append(i == 0 ? "" : i % w == 0 ? "|" : "");
            b.append(c == 0 ? 'B' : c == 0xF8FCF8 ? 'W' : c == 0xF0F0F0 ? 'w' : c == 0x808080 ? '.' : 'x');
        }
        return b.toString();
    }

    static boolean same(Image a, Image b) {
        int[] x = rgb(a), y = rgb(b);
        for (int i = 0; i < x.length; i++) {
            if (x[i] != y[i]) {
                return false;
            }
        }
        return true;
    }

    static Image canvas(int w, int h, int rgb) {
        Image img = Image.createImage(w, h);
        Graphics g = img.getGraphics();
        g.setColor(rgb);
        g.fillRect(0, 0, w, h);
        return img;
    }

    public static void main(String[] args) {
        colour();
        manipulations();
        shortPixels();
        intPixels();
        bitPixels();
        shapes();
        factories();
    }

    static void colour() {
        final Image img = canvas(4, 1, 0);
        final Graphics g = img.getGraphics();
        System.out.println("getDirectGraphics(null): " + DirectUtils.getDirectGraphics(null));
        DirectGraphics a = DirectUtils.getDirectGraphics(g), b = DirectUtils.getDirectGraphics(g);
        System.out.println("a new object each call: " + (a != b) + ", native format " + a.getNativePixelFormat()
            + ", alpha at first " + a.getAlphaComponent());
        a.setARGBColor(0x80FF0000);
        System.out.println("setARGBColor(0x80FF0000): alpha " + a.getAlphaComponent() + ", other " + b.getAlphaComponent()
            + ", Graphics colour " + hex(g.getColor()));
        g.fillRect(0, 0, 1, 1);
        g.drawLine(1, 0, 1, 0);
        g.setColor(0xFF0000);
        g.fillRect(2, 0, 1, 1);
        b.setARGBColor(0x00FF0000);
        g.fillRect(3, 0, 1, 1);
        System.out.println("Graphics drawing blends at 128, opaque after setColor, not at all at alpha 0: "
            + pixels(img));
    }

    static final int[] MANIPULATIONS = {0, FH, FV, FH | FV, 90, 180, 270, FH | 90, FV | 90, FH | 180, FV | 180, FH | 270,
        FV | 270, FH | FV | 90, FH | FV | 180};

    static String manipulationName(int m) {
        String s = ((m & FH) != 0 ? "FLIP_HORIZONTAL|" : "") + ((m & FV) != 0 ? "FLIP_VERTICAL|" : "");
        return s + "ROTATE_" + (m & 0x1FFF);
    }

    /** A 3 x 2 image of six colours and the same pixels as RGB565 shorts (rows 4 apart from 1). */
    static final int[] SIX = {0xF80000, 0x00FC00, 0x0000F8, 0xF8FC00, 0x00FCF8, 0x808080};

    static Image six() {
        int[] argb = new int[6];
        for (int i = 0; i < 6; i++) {
            argb[i] = 0xFF000000 | SIX[i];
        }
        return Image.createRGBImage(argb, 3, 2, false);
    }

    static short[] sixShorts() {
        short[] p = new short[9];
        for (int i = 0; i < 6; i++) {
            int c = SIX[i];
            p[1 + (i / 3) * 4 + i % 3] = (short) (((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x1F));
        }
        return p;
    }

    static void manipulations() {
        final Image src = six();
        for (int i = 0; i < MANIPULATIONS.length; i++) {
            int m = MANIPULATIONS[i];
            Image got = canvas(6, 6, 0xFFFFFF);
            DirectUtils.getDirectGraphics(got.getGraphics()).drawImage(src, 1, 1, 0, m);
            Image pixelsGot = canvas(6, 6, 0xFFFFFF);
            DirectUtils.getDirectGraphics(pixelsGot.getGraphics()).drawPixels(sixShorts(), false, 1, 4, 1, 1, 3, 2, m,
                DirectGraphics.TYPE_USHORT_565_RGB);
            String t = "none";
            for (int k = 0; k < 8; k++) {
                Image want = canvas(6, 6, 0xFFFFFF);
                want.getGraphics().drawRegion(src, 0, 0, 3, 2, k, 1, 1, TL);
                if (same(got, want)) {
                    t = "" + k;
                }
            }
            System.out.println(manipulationName(m) + ": transform " + t + ", drawPixels the same " + same(got, pixelsGot));
        }
        final DirectGraphics dg = DirectUtils.getDirectGraphics(canvas(8, 8, 0xFFFFFF).getGraphics());
        int[] bad = {45, 0x8000, -1, 360, 0x1000 | 90, FH | 1};
        for (int i = 0; i < bad.length; i++) {
            final int m = bad[i];
            check("manipulation " + m, new Call() { public Object run() { dg.drawImage(src, 0, 0, 0, m); return null; } });
        }
        check("drawImage null, manipulation 45", new Call() { public Object run() { dg.drawImage(null, 0, 0, 0, 45); return null; } });
        check("drawImage null, BASELINE", new Call() { public Object run() { dg.drawImage(null, 0, 0, Graphics.BASELINE, 0); return null; } });
        check("drawImage BASELINE", new Call() { public Object run() { dg.drawImage(src, 0, 0, Graphics.BASELINE, 0); return null; } });
        check("drawImage TOP|BOTTOM", new Call() { public Object run() { dg.drawImage(src, 0, 0, Graphics.TOP | Graphics.BOTTOM, 0); return null; } });
        Image anchored = canvas(8, 8, 0xFFFFFF);
        DirectGraphics adg = DirectUtils.getDirectGraphics(anchored.getGraphics());
        adg.drawImage(src, 6, 0, Graphics.RIGHT, 90);
        adg.drawImage(src, 0, 8, Graphics.BOTTOM, 0);
        System.out.println("RIGHT gets TOP, BOTTOM gets LEFT: " + hex(pixel(anchored, 5, 0)) + " " + hex(pixel(anchored, 4, 2))
            + " " + hex(pixel(anchored, 0, 6)) + " " + hex(pixel(anchored, 2, 7)));
        Image own = six();
        Image mutable = Image.createImage(3, 2);
        mutable.getGraphics().drawImage(own, 0, 0, TL);
        DirectUtils.getDirectGraphics(mutable.getGraphics()).drawImage(mutable, 1, 0, 0, 180);
        System.out.println("drawImage into its own image leaves it: " + pixels(mutable));
    }

    static void shortPixels() {
        final Image img = canvas(4, 3, 0);
        final DirectGraphics dg = DirectUtils.getDirectGraphics(img.getGraphics());
        dg.drawPixels(new short[] {0x0F00, 0x00F0, 0x000F, 0x0FFF}, false, 0, 4, 0, 0, 4, 1, 0,
            DirectGraphics.TYPE_USHORT_444_RGB);
        short[] red = {0x0F00, (short) 0xFF00, (short) 0x8F00, 0x1F00};
        dg.drawPixels(red, true, 0, 4, 0, 1, 4, 1, 0, DirectGraphics.TYPE_USHORT_4444_ARGB);
        dg.drawPixels(red, false, 0, 4, 0, 2, 4, 1, 0, DirectGraphics.TYPE_USHORT_4444_ARGB);
        System.out.println("444 / 4444 alpha 0, 15, 8, 1 over black / 4444 opaque: " + pixels(img));

        Image round = canvas(5, 4, 0x123456);
        DirectGraphics rdg = DirectUtils.getDirectGraphics(round.getGraphics());
        short[] sixes = sixShorts();
        rdg.drawPixels(sixes, false, 1, 4, 1, 1, 3, 2, 0, DirectGraphics.TYPE_USHORT_565_RGB);
        short[] back = new short[9];
        rdg.getPixels(back, 1, 4, 1, 1, 3, 2, DirectGraphics.TYPE_USHORT_565_RGB);
        boolean equal = true;
        for (int i = 0; i < 9; i++) {
            equal &= back[i] == sixes[i];
        }
        System.out.println("565 out and back: " + equal);
        short[] four = new short[3];
        rdg.getPixels(four, 0, 3, 0, 1, 3, 1, DirectGraphics.TYPE_USHORT_4444_ARGB);
        System.out.println("4444 of 0x123456, red, green: " + hex(four[0] & 0xFFFF) + " " + hex(four[1] & 0xFFFF) + " "
            + hex(four[2] & 0xFFFF));
        rdg.getPixels(four, 0, 3, 0, 1, 3, 1, DirectGraphics.TYPE_USHORT_444_RGB);
        System.out.println("444 of the same: " + hex(four[0] & 0xFFFF) + " " + hex(four[1] & 0xFFFF) + " "
            + hex(four[2] & 0xFFFF));
        Graphics rg = round.getGraphics();
        rg.translate(1, 1);
        DirectGraphics tdg = DirectUtils.getDirectGraphics(rg);
        tdg.getPixels(four, 0, 3, 2, 2, 3, 1, DirectGraphics.TYPE_USHORT_4444_ARGB);
        System.out.println("translated, partly outside the image: " + hex(four[0] & 0xFFFF) + " " + hex(four[1] & 0xFFFF)
            + " " + hex(four[2] & 0xFFFF));

        final short[] s = new short[8];
        int f = DirectGraphics.TYPE_USHORT_565_RGB;
        drawShorts("format 555, null", dg, null, 0, 1, 1, 1, 0, 555);
        drawShorts("width -1, null", dg, null, 0, 1, -1, 1, 0, f);
        drawShorts("manipulation 45, null", dg, null, 0, 1, 1, 1, 45, f);
        drawShorts("null", dg, null, -1, 1, 1, 1, 0, f);
        drawShorts("offset -1", dg, s, -1, 4, 0, 1, 0, f);
        drawShorts("scan -1", dg, s, 0, -1, 1, 1, 0, f);
        drawShorts("last row past the end", dg, s, 1, 4, 4, 2, 0, f);
        drawShorts("exactly the array", dg, s, 0, 4, 4, 2, 0, f);
        drawShorts("height 0, offset past the end", dg, s, 50, 50, 3, 0, 0, f);
        check("getPixels y -1", new Call() { public Object run() { dg.getPixels(s, 0, 1, 0, -1, 1, 1, 565); return null; } });
        check("getPixels format 8888", new Call() { public Object run() { dg.getPixels(s, 0, 1, 0, 0, 1, 1, 8888); return null; } });
        check("getPixels null", new Call() { public Object run() { dg.getPixels((short[]) null, -1, 1, 0, 0, 1, 1, 565); return null; } });
        check("getPixels past the end", new Call() { public Object run() { dg.getPixels(s, 5, 4, 0, 0, 4, 1, 565); return null; } });
        check("getPixels scan 0, height 2^31-1", new Call() {
            public Object run() { dg.getPixels(s, 0, 0, 0, 0, 2, Integer.MAX_VALUE, 4444); return hex(s[0] & 0xFFFF); }
        });
    }

    static void drawShorts(String name, final DirectGraphics dg, final short[] p, final int offset, final int scan,
                           final int w, final int h, final int m, final int format) {
        check("drawPixels short " + name, new Call() {
            public Object run() { dg.drawPixels(p, false, offset, scan, 0, 0, w, h, m, format); return null; }
        });
    }

    static void intPixels() {
        Image img = canvas(2, 1, 0xFF0000);
        final DirectGraphics dg = DirectUtils.getDirectGraphics(img.getGraphics());
        final int[] p = new int[3];
        dg.getPixels(p, 1, 2, 0, 0, 2, 1, DirectGraphics.TYPE_INT_8888_ARGB);
        System.out.println("8888 of red: " + hex(p[0]) + " " + hex(p[1]) + " " + hex(p[2]));
        dg.getPixels(p, 0, 2, 1, 0, 2, 1, DirectGraphics.TYPE_INT_888_RGB);
        System.out.println("888 of red, then outside the image: " + hex(p[0]) + " " + hex(p[1]));
        check("drawPixels int 8888", new Call() { public Object run() { dg.drawPixels(p, true, 0, 1, 0, 0, 1, 1, 0, 8888); return null; } });
        check("drawPixels int null", new Call() { public Object run() { dg.drawPixels((int[]) null, true, 0, 1, 0, 0, 1, 1, 0, 888); return null; } });
        check("getPixels int format 565", new Call() { public Object run() { dg.getPixels(p, 0, 1, 0, 0, 1, 1, 565); return null; } });
        check("getPixels int null", new Call() { public Object run() { dg.getPixels((int[]) null, 0, 1, 0, 0, 1, 1, 888); return null; } });
    }

    static void bitPixels() {
        byte[] bits = {(byte) 0xA5, 0x0F};
        Image img = canvas(8, 2, 0x808080);
        DirectGraphics dg = DirectUtils.getDirectGraphics(img.getGraphics());
        dg.drawPixels(bits, null, 0, 8, 0, 0, 8, 2, 0, DirectGraphics.TYPE_BYTE_1_GRAY);
        System.out.println("1-bit rows A5 0F: " + picture(img));
        img = canvas(8, 2, 0x808080);
        dg = DirectUtils.getDirectGraphics(img.getGraphics());
        dg.drawPixels(bits, new byte[] {(byte) 0xFF, (byte) 0xF0}, 0, 8, 0, 0, 8, 2, 0, DirectGraphics.TYPE_BYTE_1_GRAY);
        System.out.println("with mask FF F0: " + picture(img));
        img = canvas(2, 8, 0x808080);
        dg = DirectUtils.getDirectGraphics(img.getGraphics());
        dg.drawPixels(bits, null, 0, 8, 0, 0, 2, 8, 0, DirectGraphics.TYPE_BYTE_1_GRAY_VERTICAL);
        System.out.println("1-bit columns A5 0F: " + picture(img));
        img = canvas(3, 2, 0x808080);
        dg = DirectUtils.getDirectGraphics(img.getGraphics());
        dg.drawPixels(new byte[] {(byte) 0xC0}, null, 1, 3, 0, 0, 3, 2, FH, DirectGraphics.TYPE_BYTE_1_GRAY);
        System.out.println("bits 1-6 of C0 in 3 x 2, flipped: " + picture(img));

        img = canvas(8, 2, 0xFFFFFF);
        dg = DirectUtils.getDirectGraphics(img.getGraphics());
        dg.drawPixels(bits, null, 0, 8, 0, 0, 8, 2, 0, DirectGraphics.TYPE_BYTE_1_GRAY);
        byte[] back = new byte[2];
        byte[] mask = new byte[2];
        dg.getPixels(back, mask, 0, 8, 0, 0, 8, 2, DirectGraphics.TYPE_BYTE_1_GRAY);
        System.out.println("read back: " + hex(back[0] & 0xFF) + " " + hex(back[1] & 0xFF) + " mask " + hex(mask[0] & 0xFF)
            + " " + hex(mask[1] & 0xFF));
        back = new byte[] {0, (byte) 0xFF};
        mask = new byte[] {0, (byte) 0xFF};
        dg.getPixels(back, mask, 4, 8, 4, 1, 8, 1, DirectGraphics.TYPE_BYTE_1_GRAY);
        System.out.println("row 1 from x 4, half outside, into bits 4-11: " + hex(back[0] & 0xFF) + " " + hex(back[1] & 0xFF)
            + " mask " + hex(mask[0] & 0xFF) + " " + hex(mask[1] & 0xFF));
        dg.getPixels(back, null, 0, 8, 0, 0, 2, 2, DirectGraphics.TYPE_BYTE_1_GRAY_VERTICAL);
        System.out.println("columns 0-1 as 1-bit columns into bits 0-1 and 8-9: " + hex(back[0] & 0xFF) + " " + hex(back[1] & 0xFF));

        final DirectGraphics d = dg;
        final byte[] two = new byte[2];
        check("1-bit null, format 2", new Call() { public Object run() { d.drawPixels(null, null, 0, 8, 0, 0, 8, 2, 0, 2); return null; } });
        check("1-bit past the end, format 2", new Call() { public Object run() { d.drawPixels(two, null, 1, 8, 0, 0, 8, 2, 0, 2); return null; } });
        check("1-bit format 2", new Call() { public Object run() { d.drawPixels(two, null, 0, 8, 0, 0, 8, 2, 0, 2); return null; } });
        check("1-bit scan below width", new Call() { public Object run() { d.drawPixels(two, null, 0, 4, 0, 0, 5, 2, 0, 1); return null; } });
        check("1-bit mask too short", new Call() { public Object run() { d.drawPixels(two, new byte[1], 0, 8, 0, 0, 8, 2, 0, 1); return null; } });
        check("1-bit manipulation 45", new Call() { public Object run() { d.drawPixels(two, null, 0, 8, 0, 0, 8, 2, 45, 1); return null; } });
        check("1-bit columns past the end", new Call() { public Object run() { d.drawPixels(two, null, 0, 8, 0, 0, 3, 1, 0, -1); return null; } });
        check("1-bit columns, scan below the height", new Call() { public Object run() { d.drawPixels(two, null, 0, 4, 0, 0, 1, 8, 0, -1); return null; } });
        check("1-bit width 0, height 2^31-1", new Call() { public Object run() { d.drawPixels(two, null, 0, 0, 0, 0, 0, Integer.MAX_VALUE, 0, 1); return null; } });
        check("1-bit read, format 2", new Call() { public Object run() { d.getPixels(two, null, 0, 8, 0, 0, 8, 2, 2); return null; } });
        check("1-bit read, mask too short", new Call() { public Object run() { d.getPixels(two, new byte[1], 0, 8, 0, 0, 8, 2, 1); return null; } });
    }

    static void shapes() {
        Image img = canvas(8, 8, 0xFFFFFF);
        Graphics g = img.getGraphics();
        DirectGraphics dg = DirectUtils.getDirectGraphics(g);
        dg.drawTriangle(0, 0, 7, 0, 0, 7, 0x00FF0000);
        dg.fillTriangle(0, 0, 7, 0, 0, 7, 0x00FF0000);
        dg.fillPolygon(new int[] {0, 7, 0}, 0, new int[] {0, 0, 7}, 0, 3, 0x00FF0000);
        System.out.println("alpha 0 draws nothing: " + same(img, canvas(8, 8, 0xFFFFFF)));

        Image want = canvas(12, 12, 0xFFFFFF);
        Graphics wg = want.getGraphics();
        wg.setColor(0x0000FF);
        wg.setStrokeStyle(Graphics.DOTTED);
        wg.drawLine(1, 1, 10, 4);
        wg.drawLine(10, 4, 3, 11);
        wg.drawLine(3, 11, 1, 1);
        wg.fillTriangle(2, 8, 6, 6, 5, 10);
        img = canvas(12, 12, 0xFFFFFF);
        g = img.getGraphics();
        g.setColor(0xFF0000);
        g.setStrokeStyle(Graphics.DOTTED);
        dg = DirectUtils.getDirectGraphics(g);
        dg.drawTriangle(1, 1, 10, 4, 3, 11, 0xFF0000FF);
        dg.fillTriangle(2, 8, 6, 6, 5, 10, 0xFF0000FF);
        System.out.println("dotted triangle and its fill as Graphics draws them: " + same(img, want)
            + ", Graphics colour kept " + hex(g.getColor()) + ", stroke kept " + g.getStrokeStyle());

        img = canvas(8, 8, 0xFFFFFF);
        g = img.getGraphics();
        g.translate(1, 1);
        dg = DirectUtils.getDirectGraphics(g);
        int[] xs = {9, 1, 5, 5, 1};
        int[] ys = {9, 1, 1, 5, 5};
        dg.fillPolygon(xs, 1, ys, 1, 4, 0xFF000000);
        System.out.println("fillPolygon of a square from offset 1, translated: " + picture(img));
        System.out.println("arrays kept: " + xs[1] + "," + ys[1] + " " + xs[3] + "," + ys[3]);
        img = canvas(8, 8, 0xFFFFFF);
        g = img.getGraphics();
        dg = DirectUtils.getDirectGraphics(g);
        dg.fillPolygon(new int[] {0, 6, 0, 6}, 0, new int[] {0, 6, 6, 0}, 0, 4, 0xFF000000);
        System.out.println("fillPolygon of a bow tie, even-odd: " + picture(img));
        img = canvas(8, 8, 0xFFFFFF);
        g = img.getGraphics();
        dg = DirectUtils.getDirectGraphics(g);
        dg.drawPolygon(new int[] {1, 6, 3}, 0, new int[] {1, 1, 6}, 0, 3, 0xFF000000);
        dg.drawPolygon(new int[] {7}, 0, new int[] {7}, 0, 1, 0xFF000000);
        System.out.println("drawPolygon of a triangle, and one vertex: " + picture(img));
        img = canvas(8, 8, 0x808080);
        dg = DirectUtils.getDirectGraphics(img.getGraphics());
        dg.fillPolygon(new int[] {0, 8, 8, 0}, 0, new int[] {0, 0, 8, 8}, 0, 4, 0x80FF0000);
        System.out.println("fillPolygon at alpha 128 over grey: " + hex(pixel(img, 3, 3)));

        final DirectGraphics d = dg;
        final int[] three = new int[3];
        check("drawPolygon null", new Call() { public Object run() { d.drawPolygon(three, -1, null, 0, 1, 0); return null; } });
        check("fillPolygon x offset -1", new Call() { public Object run() { d.fillPolygon(three, -1, three, 0, 1, 0); return null; } });
        check("fillPolygon y offset + n past the end, alpha 0", new Call() { public Object run() { d.fillPolygon(three, 0, three, 1, 3, 0); return null; } });
        check("drawPolygon n 0", new Call() { public Object run() { d.drawPolygon(three, 3, three, 3, 0, -1); return null; } });
        check("fillPolygon n -5", new Call() { public Object run() { d.fillPolygon(three, 0, three, 0, -5, -1); return null; } });
    }

    static void factories() {
        Image red = DirectUtils.createImage(10, 10, 0xFFFF0000);
        System.out.println("createImage(10, 10, 0xFFFF0000): mutable " + red.isMutable() + ", " + hex(rgb(red)[0]) + " "
            + hex(rgb(red)[99]));
        // A see-through image, as games make for sprites: a square drawn into it, and a pixel in
        // every colour whose 16-bit forms a see-through image could be suspected to keep for
        // itself (black, white, a very dark grey); then the image, a snapshot and a region of it
        // over white. Only what was drawn covers the white, in the colours drawn.
        Image sprite = DirectUtils.createImage(4, 3, 0x00FF0000);
        Graphics sg = sprite.getGraphics();
        sg.setColor(0x0000FF);
        sg.fillRect(1, 1, 2, 1);
        int[] darks = {0x000000, 0xFFFFFF, 0x080408};
        for (int i = 0; i < darks.length; i++) {
            sg.setColor(darks[i]);
            sg.fillRect(i, 2, 1, 1);
        }
        int[] spriteRgb = rgb(sprite);
        System.out.println("createImage(4, 3, 0x00FF0000): mutable " + sprite.isMutable() + ", alpha of the corner "
            + (spriteRgb[0] >>> 24) + ", of the square " + (spriteRgb[5] >>> 24) + ", of the grey "
            + (spriteRgb[10] >>> 24));
        // Read back through DirectGraphics, the sprite keeps its see-through parts (alpha 0).
        DirectGraphics sdg = DirectUtils.getDirectGraphics(sg);
        short[] four = new short[2];
        sdg.getPixels(four, 0, 2, 0, 1, 2, 1, DirectGraphics.TYPE_USHORT_4444_ARGB);
        int[] argb = new int[2];
        sdg.getPixels(argb, 0, 2, 0, 1, 2, 1, DirectGraphics.TYPE_INT_8888_ARGB);
        System.out.println("sprite read back: 4444 " + hex(four[0] & 0xFFFF) + " " + hex(four[1] & 0xFFFF) + ", 8888 "
            + hex(argb[0]) + " " + hex(argb[1]));
        // The region is the lower two rows, drawn where they were.
        Image[] sources = {sprite, Image.createImage(sprite), Image.createImage(sprite, 0, 1, 4, 2, 0)};
        String[] names = {"sprite", "snapshot", "region"};
        for (int i = 0; i < sources.length; i++) {
            Image back = Image.createImage(4, 3);
            back.getGraphics().drawImage(sources[i], 0, 3, Graphics.BOTTOM | Graphics.LEFT);
            System.out.println(names[i] + " over white: " + pixels(back));
        }
        Image half = DirectUtils.createImage(2, 1, 0x80FF0000);
        System.out.println("createImage(2, 1, 0x80FF0000): " + pixels(half));
        check("createImage(0, 5)", new Call() { public Object run() { return DirectUtils.createImage(0, 5, 0); } });
        check("createImage(5, -1)", new Call() { public Object run() { return DirectUtils.createImage(5, -1, 0); } });
        Image png = DirectUtils.createImage(PNG, 0, PNG.length);
        System.out.println("createImage(png): mutable " + png.isMutable() + ", " + png.getWidth() + "x" + png.getHeight()
            + ": " + pixels(png));
        check("createImage(null bytes)", new Call() { public Object run() { return DirectUtils.createImage(null, 0, 0); } });
        check("createImage(not an image)", new Call() { public Object run() { return DirectUtils.createImage(new byte[8], 0, 8); } });
    }
}

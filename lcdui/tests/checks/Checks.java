import java.io.IOException;
import java.io.InputStream;

import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

/**
 * Graphics state and argument checks, Image and Font factories. Each case prints one line: what
 * the call answered or the simple name of what it threw. Expectations in checks.expected (and
 * checks-jar.expected for the runs from a JAR, where resources exist).
 */
public class Checks {
    static final int TL = Graphics.TOP | Graphics.LEFT;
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
        }
        System.out.println(name + ": " + out);
    }

    static String hex(int v) {
        return "0x" + Integer.toHexString(v);
    }

    static String clip(Graphics g) {
        return g.getClipX() + "," + g.getClipY() + " " + g.getClipWidth() + "x" + g.getClipHeight();
    }

    static String pixels(Image img) {
        int w = img.getWidth(), h = img.getHeight();
        int[] rgb = new int[w * h];
        img.getRGB(rgb, 0, w, 0, 0, w, h);
        StringBuffer b = new StringBuffer();
        b.append(w).append('x').append(h);
        for (int i = 0; i < rgb.length; i++) {
            b.append(' ').append(Integer.toHexString(rgb[i]));
        }
        return b.toString();
    }

    /** Whether every pixel of the image is still white. */
    static boolean white(Image img) {
        int w = img.getWidth(), h = img.getHeight();
        int[] rgb = new int[w * h];
        img.getRGB(rgb, 0, w, 0, 0, w, h);
        for (int i = 0; i < rgb.length; i++) {
            if ((rgb[i] & 0xFFFFFF) != 0xF8FCF8) {
                return false;
            }
        }
        return true;
    }

    public static void main(String[] args) {
        state();
        anchors();
        order();
        overflow();
        images();
        streams();
        fonts();
    }

    static void state() {
        final Image img = Image.createImage(40, 30);
        final Graphics g = img.getGraphics();
        System.out.println("fresh: colour " + hex(g.getColor()) + " grey " + g.getGrayScale() + " stroke "
            + g.getStrokeStyle() + " clip " + clip(g) + " default font " + (g.getFont() == Font.getDefaultFont()));
        g.setColor(0x12345678);
        System.out.println("setColor(0x12345678): " + hex(g.getColor()) + " r " + g.getRedComponent() + " g "
            + g.getGreenComponent() + " b " + g.getBlueComponent());
        check("setColor(256, 0, 0)", new Call() { public Object run() { g.setColor(256, 0, 0); return null; } });
        check("setColor(0, -1, 0)", new Call() { public Object run() { g.setColor(0, -1, 0); return null; } });
        check("setGrayScale(-1)", new Call() { public Object run() { g.setGrayScale(-1); return null; } });
        check("setGrayScale(256)", new Call() { public Object run() { g.setGrayScale(256); return null; } });
        check("setStrokeStyle(2)", new Call() { public Object run() { g.setStrokeStyle(2); return null; } });
        g.setColor(255, 255, 255);
        System.out.println("grey of white " + g.getGrayScale());
        g.setColor(0, 0, 255);
        System.out.println("grey of blue " + g.getGrayScale());
        g.setGrayScale(255);
        System.out.println("grey 255 " + g.getGrayScale() + " colour " + hex(g.getColor()));
        g.setFont(Font.getFont(Font.FACE_MONOSPACE, 0, 0));
        g.setFont(null);
        System.out.println("setFont(null) default " + (g.getFont() == Font.getDefaultFont()));
        System.out.println("getDisplayColor " + hex(g.getDisplayColor(0x123456)) + " " + hex(g.getDisplayColor(0xFFFFFF)));
        g.translate(5, 7);
        System.out.println("translate " + g.getTranslateX() + "," + g.getTranslateY() + " clip " + clip(g));
        g.clipRect(0, 0, Integer.MAX_VALUE, 10);
        System.out.println("clipRect overflowing width " + clip(g));
        g.setClip(100, 100, 5, 5);
        System.out.println("setClip outside " + clip(g));
        g.setClip(-10, -10, 20, 20);
        System.out.println("setClip partly outside " + clip(g));
        g.clipRect(0, 0, -1, 5);
        System.out.println("clipRect negative width " + clip(g));
        g.translate(-5, -7);
        g.setClip(0, 0, 40, 30);
        g.setStrokeStyle(Graphics.DOTTED);
        g.setColor(0);
        g.fillRect(0, 0, 8, 1);
        int[] row = new int[8];
        img.getRGB(row, 0, 8, 0, 0, 8, 1);
        boolean solid = true;
        for (int i = 0; i < 8; i++) {
            solid &= (row[i] & 0xFFFFFF) == 0;
        }
        System.out.println("fillRect while dotted solid " + solid + " stroke after " + g.getStrokeStyle());
        g.setColor(0xFF0000);
        g.fillRect(0, 0, 4, 4);
        g.copyArea(0, 0, 4, 4, 10, 10, TL);
        img.getRGB(row, 0, 8, 10, 10, 1, 1);
        System.out.println("copyArea copies " + hex(row[0]));
        check("copyArea source outside", new Call() { public Object run() { g.copyArea(38, 0, 4, 4, 0, 0, TL); return null; } });
    }

    static final int[] ANCHORS = {0, TL, Graphics.HCENTER | Graphics.VCENTER, Graphics.LEFT | Graphics.BASELINE,
        Graphics.RIGHT | Graphics.BOTTOM, 128, Graphics.LEFT | Graphics.RIGHT | Graphics.TOP, Graphics.TOP,
        Graphics.LEFT, Graphics.TOP | Graphics.BOTTOM | Graphics.LEFT, -1};

    static void anchors() {
        final Image img = Image.createImage(20, 20);
        final Graphics g = img.getGraphics();
        final Image src = Image.createImage(4, 4);
        for (int i = 0; i < ANCHORS.length; i++) {
            final int a = ANCHORS[i];
            StringBuffer b = new StringBuffer("anchor " + a + ":");
            Call[] calls = {
                new Call() { public Object run() { g.drawString("x", 1, 1, a); return null; } },
                new Call() { public Object run() { g.drawSubstring("xyz", 1, 1, 1, 1, a); return null; } },
                new Call() { public Object run() { g.drawChar('x', 1, 1, a); return null; } },
                new Call() { public Object run() { g.drawChars(new char[] {'x'}, 0, 1, 1, 1, a); return null; } },
                new Call() { public Object run() { g.drawImage(src, 1, 1, a); return null; } },
                new Call() { public Object run() { g.drawRegion(src, 0, 0, 2, 2, 0, 1, 1, a); return null; } },
            };
            for (int k = 0; k < calls.length; k++) {
                try {
                    calls[k].run();
                    b.append(" ok");
                } catch (IllegalArgumentException e) {
                    b.append(" IAE");
                } catch (Exception e) {
                    b.append(" " + e);
                }
            }
            System.out.println(b.toString());
        }
    }

    static void order() {
        final Image img = Image.createImage(20, 20);
        final Graphics g = img.getGraphics();
        final Image src = Image.createImage(4, 4);
        final int bad = Graphics.HCENTER | Graphics.VCENTER | Graphics.BASELINE;
        check("drawString null, bad anchor", new Call() { public Object run() { g.drawString(null, 0, 0, bad); return null; } });
        check("drawSubstring null", new Call() { public Object run() { g.drawSubstring(null, -1, 0, 0, 0, bad); return null; } });
        check("drawSubstring range, bad anchor", new Call() { public Object run() { g.drawSubstring("abc", 2, 5, 0, 0, bad); return null; } });
        check("drawSubstring negative offset", new Call() { public Object run() { g.drawSubstring("abc", -1, 1, 0, 0, TL); return null; } });
        check("drawSubstring bad anchor", new Call() { public Object run() { g.drawSubstring("abc", 0, 3, 0, 0, bad); return null; } });
        check("drawChars null", new Call() { public Object run() { g.drawChars(null, -1, 0, 0, 0, bad); return null; } });
        check("drawChars range, bad anchor", new Call() { public Object run() { g.drawChars(new char[2], 1, 2, 0, 0, bad); return null; } });
        check("drawImage null, bad anchor", new Call() { public Object run() { g.drawImage(null, 0, 0, bad); return null; } });
        check("drawRegion null", new Call() { public Object run() { g.drawRegion(null, -1, 0, 1, 1, 9, 0, 0, bad); return null; } });
        check("drawRegion own image", new Call() { public Object run() { g.drawRegion(img, 0, 0, 2, 2, 0, 5, 5, TL); return null; } });
        check("drawRegion transform 8", new Call() { public Object run() { g.drawRegion(src, 0, 0, 2, 2, 8, 0, 0, TL); return null; } });
        check("drawRegion negative width", new Call() { public Object run() { g.drawRegion(src, 0, 0, -1, 2, 0, 0, 0, TL); return null; } });
        check("drawRegion negative x", new Call() { public Object run() { g.drawRegion(src, -1, 0, 1, 2, 0, 0, 0, TL); return null; } });
        check("drawRegion past the edge", new Call() { public Object run() { g.drawRegion(src, 2, 0, 3, 2, 0, 0, 0, TL); return null; } });
        check("drawRegion all transforms", new Call() {
            public Object run() {
                for (int t = 0; t < 8; t++) {
                    g.drawRegion(src, 1, 1, 3, 2, t, 0, 0, TL);
                }
                return null;
            }
        });
        check("drawRGB null, width 0", new Call() { public Object run() { g.drawRGB(null, 0, 0, 0, 0, 0, 0, false); return null; } });
        check("drawRGB width 0, short array", new Call() { public Object run() { g.drawRGB(new int[1], 5, 1, 0, 0, 0, 9, true); return null; } });
        check("drawRGB short array", new Call() { public Object run() { g.drawRGB(new int[4], 0, 2, 0, 0, 2, 3, true); return null; } });
        check("drawRGB negative height", new Call() { public Object run() { g.drawRGB(new int[4], 0, 2, 0, 0, 2, -1, true); return null; } });
        check("negative sizes draw nothing", new Call() {
            public Object run() {
                g.setColor(0);
                g.fillRect(10, 10, -5, 5);
                g.fillRect(10, 10, 5, -5);
                g.fillRoundRect(10, 10, -5, -5, 2, 2);
                g.fillArc(10, 10, -5, 5, 0, 360);
                g.setColor(0xFFFFFF);
                return String.valueOf(white(img));
            }
        });
        check("getRGB outside", new Call() { public Object run() { img.getRGB(new int[100], 0, 10, 15, 15, 10, 10); return null; } });
        check("getRGB short array", new Call() { public Object run() { img.getRGB(new int[10], 0, 10, 0, 0, 10, 2); return null; } });
        check("getRGB null", new Call() { public Object run() { img.getRGB(null, 0, 10, 0, 0, 10, 2); return null; } });
    }

    static void overflow() {
        final Image img = Image.createImage(32, 32);
        final Graphics g = img.getGraphics();
        g.setColor(0);
        g.translate(Integer.MAX_VALUE, Integer.MIN_VALUE);
        g.translate(Integer.MAX_VALUE, Integer.MIN_VALUE);
        System.out.println("translation held " + g.getTranslateX() + "," + g.getTranslateY());
        g.fillRect(0, 0, 10, 10);
        g.drawLine(0, 0, 31, 31);
        g.fillTriangle(0, 0, 31, 0, 0, 31);
        g.drawString("W", 0, 0, TL);
        System.out.println("drawing far away leaves the image white " + white(img));
        // x + tx would wrap to -2 in int arithmetic, and the rectangle would cover columns 0-7.
        final Graphics w = img.getGraphics();
        w.translate(Integer.MAX_VALUE, 0);
        w.setColor(0);
        w.fillRect(Integer.MAX_VALUE, 0, 10, 10);
        w.drawRGB(new int[100], 0, 10, Integer.MAX_VALUE, 0, 10, 10, false);
        System.out.println("a sum past the int maximum draws nothing " + white(img));
        final Graphics h = img.getGraphics();
        h.setColor(0);
        h.translate(50, 50);
        h.setClip(Integer.MAX_VALUE - 40, 0, Integer.MAX_VALUE, 20);
        System.out.println("setClip past the int range " + clip(h));
        h.setClip(-50, -50, 32, 32);
        h.clipRect(Integer.MIN_VALUE, Integer.MIN_VALUE, Integer.MAX_VALUE, Integer.MAX_VALUE);
        System.out.println("clipRect from the int minimum " + clip(h));
        h.setClip(-50, -50, 32, 32);
        h.clipRect(-40, -40, Integer.MAX_VALUE, Integer.MAX_VALUE);
        System.out.println("clipRect to past the int maximum " + clip(h));
        h.setClip(-50, -50, 32, 32);
        h.fillRect(Integer.MAX_VALUE - 20, Integer.MAX_VALUE - 20, 100, 100);
        h.drawRGB(new int[4], 0, 2, Integer.MAX_VALUE - 40, 0, 2, 2, false);
        h.drawImage(Image.createImage(4, 4), Integer.MAX_VALUE - 2, 0, TL);
        h.drawLine(Integer.MAX_VALUE - 60, 0, Integer.MAX_VALUE - 20, 10);
        System.out.println("drawing past the int range leaves the image white " + white(img));
        check("createImage(40000, 10)", new Call() { public Object run() { return size(Image.createImage(40000, 10)); } });
        check("createImage(10, 40000)", new Call() { public Object run() { return size(Image.createImage(10, 40000)); } });
        check("createRGBImage 65536 x 65536 over int[0]", new Call() {
            public Object run() { return size(Image.createRGBImage(new int[0], 65536, 65536, false)); }
        });
        check("createImage region x + w past the int range", new Call() {
            public Object run() { return size(Image.createImage(img, 1, 1, Integer.MAX_VALUE, 2, 0)); }
        });
    }

    static String size(Image img) {
        return img.getWidth() + "x" + img.getHeight() + (img.isMutable() ? " mutable" : " immutable");
    }

    static void images() {
        final Image mutable = Image.createImage(4, 3);
        check("createImage(0, 5)", new Call() { public Object run() { return Image.createImage(0, 5); } });
        check("createImage(5, -1)", new Call() { public Object run() { return Image.createImage(5, -1); } });
        check("mutable", new Call() { public Object run() { return size(mutable) + " " + pixels(mutable); } });
        check("createImage(null image)", new Call() { public Object run() { return Image.createImage((Image) null); } });
        mutable.getGraphics().setColor(0x00FF00);
        mutable.getGraphics().fillRect(1, 1, 2, 1);
        final Image copy = Image.createImage(mutable);
        check("copy of mutable", new Call() { public Object run() { return size(copy) + " " + pixels(copy); } });
        check("copy of immutable is itself", new Call() { public Object run() { return String.valueOf(Image.createImage(copy) == copy); } });
        check("immutable getGraphics", new Call() { public Object run() { return copy.getGraphics(); } });
        check("createImage(null name)", new Call() { public Object run() throws IOException { return Image.createImage((String) null); } });
        check("icon: name", new Call() { public Object run() throws IOException { return size(Image.createImage("icon:anything")); } });
        check("bytes offset -1, null", new Call() { public Object run() { return Image.createImage(null, -1, 0); } });
        check("bytes null", new Call() { public Object run() { return Image.createImage(null, 0, 0); } });
        check("bytes offset at the end", new Call() { public Object run() { return Image.createImage(PNG, PNG.length, 0); } });
        check("bytes offset past the end", new Call() { public Object run() { return Image.createImage(PNG, PNG.length + 1, 0); } });
        check("bytes empty", new Call() { public Object run() { return Image.createImage(new byte[0], 0, 0); } });
        check("bytes length -1", new Call() { public Object run() { return Image.createImage(PNG, 0, -1); } });
        check("bytes past the end", new Call() { public Object run() { return Image.createImage(PNG, 1, PNG.length); } });
        check("bytes not an image", new Call() { public Object run() { return Image.createImage(new byte[] {1, 2, 3, 4, 5, 6, 7, 8}, 0, 8); } });
        check("bytes PNG", new Call() {
            public Object run() {
                byte[] padded = new byte[PNG.length + 3];
                System.arraycopy(PNG, 0, padded, 2, PNG.length);
                Image img = Image.createImage(padded, 2, PNG.length);
                return size(img) + " " + pixels(img);
            }
        });
        final Image png = Image.createImage(PNG, 0, PNG.length);
        check("region transform 8", new Call() { public Object run() { return Image.createImage(png, 0, 0, 1, 1, 8); } });
        check("region transform -1 before null", new Call() { public Object run() { return Image.createImage(null, 0, 0, 1, 1, -1); } });
        check("region null", new Call() { public Object run() { return Image.createImage(null, 0, 0, 1, 1, 0); } });
        check("region x -1", new Call() { public Object run() { return Image.createImage(png, -1, 0, 1, 1, 0); } });
        check("region past the edge", new Call() { public Object run() { return Image.createImage(png, 1, 0, 3, 1, 0); } });
        check("region width 0", new Call() { public Object run() { return Image.createImage(png, 0, 0, 0, 1, 0); } });
        check("region whole is itself", new Call() { public Object run() { return String.valueOf(Image.createImage(png, 0, 0, 3, 2, 0) == png); } });
        check("region whole of mutable", new Call() { public Object run() { Image r = Image.createImage(mutable, 0, 0, 4, 3, 0); return (r == mutable ? "itself" : "a copy") + (r.isMutable() ? ", mutable" : ", immutable"); } });
        check("region whole of mutable, drawn into later", new Call() { public Object run() { Image m = Image.createImage(2, 1); Image r = Image.createImage(m, 0, 0, 2, 1, 0); Graphics g = m.getGraphics(); g.setColor(0xFF0000); g.fillRect(0, 0, 2, 1); int[] px = new int[1]; r.getRGB(px, 0, 1, 1, 0, 1, 1); return Integer.toHexString(px[0]); } });
        check("region rot90", new Call() { public Object run() { Image r = Image.createImage(png, 0, 0, 3, 2, 5); return size(r) + " " + pixels(r); } });
        check("region mirror of a part", new Call() { public Object run() { Image r = Image.createImage(png, 1, 0, 2, 2, 2); return size(r) + " " + pixels(r); } });
        check("rgb size 0", new Call() { public Object run() { return Image.createRGBImage(new int[4], 0, 1, true); } });
        check("rgb null", new Call() { public Object run() { return Image.createRGBImage(null, 2, 2, true); } });
        check("rgb short", new Call() { public Object run() { return Image.createRGBImage(new int[3], 2, 2, true); } });
        check("rgb with alpha", new Call() {
            public Object run() {
                Image r = Image.createRGBImage(new int[] {0xFF102030, 0x00FFFFFF, 0x80FF0000, 0x12345678}, 2, 2, true);
                return size(r) + " " + pixels(r);
            }
        });
        check("rgb without alpha", new Call() {
            public Object run() {
                Image r = Image.createRGBImage(new int[] {0xFF102030, 0x00FFFFFF, 0x80FF0000, 0x12345678}, 2, 2, false);
                return size(r) + " " + pixels(r);
            }
        });
    }

    /** Hands its bytes out in reads of at most `chunk`, reports available() 0, and records the lengths asked for. */
    static class SlowStream extends InputStream {
        final byte[] data;
        final int chunk;
        int pos;
        boolean closed;
        StringBuffer asked = new StringBuffer();

        SlowStream(byte[] data, int chunk) {
            this.data = data;
            this.chunk = chunk;
        }

        public int read() {
            return pos < data.length ? data[pos++] & 0xFF : -1;
        }

        public int read(byte[] b, int off, int len) {
            if (asked.length() < 40) {
                asked.append(len).append(' ');
            }
            if (pos >= data.length) {
                return -1;
            }
            int n = Math.min(Math.min(len, chunk), data.length - pos);
            System.arraycopy(data, pos, b, off, n);
            pos += n;
            return n;
        }

        public int available() {
            return 0;
        }

        public void close() {
            closed = true;
        }
    }

    static void streams() {
        check("stream null", new Call() { public Object run() throws IOException { return Image.createImage((InputStream) null); } });
        check("stream PNG", new Call() {
            public Object run() throws IOException {
                SlowStream s = new SlowStream(PNG, 50);
                Image img = Image.createImage(s);
                return size(img) + " asked " + s.asked + "closed " + s.closed;
            }
        });
        check("stream of 5000 bytes not an image", new Call() {
            public Object run() throws IOException {
                byte[] junk = new byte[5000];
                for (int i = 0; i < junk.length; i++) {
                    junk[i] = 7;
                }
                SlowStream s = new SlowStream(junk, 7000);
                try {
                    Image.createImage(s);
                } catch (IOException e) {
                    return "IOException asked " + s.asked + "closed " + s.closed;
                }
                return "decoded";
            }
        });
        check("resource", new Call() { public Object run() throws IOException { return size(Image.createImage("/tiny.png")); } });
        check("resource missing", new Call() { public Object run() throws IOException { return Image.createImage("/none.png"); } });
        // Names without a leading '/' are the JAR's root too.
        check("resource relative", new Call() { public Object run() throws IOException { return size(Image.createImage("tiny.png")); } });
        check("resource relative missing", new Call() { public Object run() throws IOException { return Image.createImage("none.png"); } });
    }

    static void fonts() {
        check("getFont(0, 8, 0)", new Call() { public Object run() { return Font.getFont(0, 8, 0); } });
        check("getFont(1, 0, 0)", new Call() { public Object run() { return Font.getFont(1, 0, 0); } });
        check("getFont(0, 0, 4)", new Call() { public Object run() { return Font.getFont(0, 0, 4); } });
        check("getFont(2)", new Call() { public Object run() { return Font.getFont(2); } });
        check("getFont(64, 5, 16) identity", new Call() {
            public Object run() { return String.valueOf(Font.getFont(64, 5, 16) == Font.getFont(64, 5, 16)); }
        });
        check("getFont(0) and (1) default", new Call() {
            public Object run() {
                return String.valueOf(Font.getFont(0) == Font.getDefaultFont() && Font.getFont(1) == Font.getDefaultFont());
            }
        });
        int[] sizes = {Font.SIZE_SMALL, Font.SIZE_MEDIUM, Font.SIZE_LARGE};
        for (int i = 0; i < sizes.length; i++) {
            Font f = Font.getFont(Font.FACE_PROPORTIONAL, Font.STYLE_BOLD | Font.STYLE_UNDERLINED, sizes[i]);
            System.out.println("font size " + sizes[i] + ": face " + f.getFace() + " style " + f.getStyle() + " plain "
                + f.isPlain() + " bold " + f.isBold() + " italic " + f.isItalic() + " underlined " + f.isUnderlined()
                + " height " + f.getHeight() + " baseline " + f.getBaselinePosition() + " W " + f.charWidth('W')
                + " Hello " + f.stringWidth("Hello") + " ell " + f.substringWidth("Hello", 1, 3) + " chars "
                + f.charsWidth(new char[] {'H', 'e', 'l'}, 1, 2));
        }
        final Font f = Font.getDefaultFont();
        System.out.println("default: face " + f.getFace() + " style " + f.getStyle() + " size " + f.getSize()
            + " plain " + f.isPlain() + " empty " + f.stringWidth(""));
        // An emoji no font has is one character beyond 16 bits, a surrogate pair: one '?' wide, and
        // each half measured apart a '?' of its own.
        String pair = "a\uD83E\uDD23b";
        System.out.println("a pair is one character: string " + (f.stringWidth(pair) == f.stringWidth("a?b"))
            + " substring " + (f.substringWidth("x" + pair, 1, 4) == f.stringWidth("a?b"))
            + " chars " + (f.charsWidth(pair.toCharArray(), 1, 2) == f.charWidth('?'))
            + " half " + (f.substringWidth(pair, 0, 2) == f.stringWidth("a?")));
        check("stringWidth(null)", new Call() { public Object run() { return new Integer(f.stringWidth(null)); } });
        check("substringWidth range", new Call() { public Object run() { return new Integer(f.substringWidth("abc", 2, 2)); } });
        check("charsWidth null", new Call() { public Object run() { return new Integer(f.charsWidth(null, 0, 0)); } });
        check("charsWidth range", new Call() { public Object run() { return new Integer(f.charsWidth(new char[2], -1, 1)); } });
    }
}

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Vector;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

/**
 * What a hostile MIDlet can hand the class library beyond damaged class files: images made to
 * lie (sizes, palettes, interlace, cut streams), streams that lie about their length, drawing at
 * the ends of the int range, text no font was made for, and more threads, deeper stacks and
 * odder waits than any game needs. Each case prints what came of it: a result or the exception
 * the API documents. A VM that dies, hangs or throws anything else fails the expectation.
 */
public class Surfaces {
    interface Case {
        Object run() throws Exception;
    }

    static void check(String name, Case c) {
        String result;
        try {
            Object o = c.run();
            result = o == null ? "ok" : o.toString();
        } catch (Throwable t) {
            result = t.getClass().getName();
        }
        System.out.println(name + ": " + result);
    }

    public static void main(String[] args) {
        images();
        streams();
        drawing();
        text();
        threads();
        System.out.println("done");
    }

    // ---- images made to lie

    static final int[] CRC = new int[256];

    static {
        for (int n = 0; n < 256; n++) {
            int c = n;
            for (int k = 0; k < 8; k++) {
                c = (c & 1) != 0 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
            }
            CRC[n] = c;
        }
    }

    static final class Bytes {
        byte[] b = new byte[64];
        int n;

        Bytes put(int v) {
            if (n == b.length) {
                byte[] grown = new byte[n * 2];
                System.arraycopy(b, 0, grown, 0, n);
                b = grown;
            }
            b[n++] = (byte) v;
            return this;
        }

        Bytes put(byte[] d) {
            for (int i = 0; i < d.length; i++) {
                put(d[i]);
            }
            return this;
        }

        Bytes int32(int v) {
            return put(v >>> 24).put(v >>> 16).put(v >>> 8).put(v);
        }

        byte[] done() {
            byte[] out = new byte[n];
            System.arraycopy(b, 0, out, 0, n);
            return out;
        }
    }

    static void chunk(Bytes out, String type, byte[] data) {
        chunk(out, type, data, data.length);
    }

    /** A chunk whose length field says `length` (the data is written as it is). */
    static void chunk(Bytes out, String type, byte[] data, int length) {
        out.int32(length);
        int crc = 0xFFFFFFFF;
        byte[] all = new byte[4 + data.length];
        for (int i = 0; i < 4; i++) {
            all[i] = (byte) type.charAt(i);
        }
        System.arraycopy(data, 0, all, 4, data.length);
        for (int i = 0; i < all.length; i++) {
            crc = CRC[(crc ^ all[i]) & 0xFF] ^ (crc >>> 8);
        }
        out.put(all).int32(~crc);
    }

    static byte[] ihdr(int w, int h, int depth, int colour, int interlace) {
        return new Bytes().int32(w).int32(h).put(depth).put(colour).put(0).put(0).put(interlace).done();
    }

    /** A zlib stream of stored blocks: no compressor needed. */
    static byte[] zlib(byte[] raw) {
        Bytes out = new Bytes().put(0x78).put(0x01);
        int at = 0;
        do {
            int n = Math.min(65535, raw.length - at);
            out.put(at + n == raw.length ? 1 : 0).put(n).put(n >> 8).put(~n).put(~n >> 8);
            for (int i = 0; i < n; i++) {
                out.put(raw[at + i]);
            }
            at += n;
        } while (at < raw.length);
        int a = 1;
        int b = 0;
        for (int i = 0; i < raw.length; i++) {
            a = (a + (raw[i] & 0xFF)) % 65521;
            b = (b + a) % 65521;
        }
        return out.int32((b << 16) | a).done();
    }

    static byte[] png(byte[] header, byte[] palette, byte[] raw) {
        Bytes out = new Bytes().put(0x89).put('P').put('N').put('G').put(13).put(10).put(26).put(10);
        chunk(out, "IHDR", header);
        if (palette != null) {
            chunk(out, "PLTE", palette);
        }
        if (raw != null) {
            chunk(out, "IDAT", zlib(raw));
        }
        chunk(out, "IEND", new byte[0]);
        return out.done();
    }

    /** w x h rows of filter 0 and `row` bytes each, every byte `value`. */
    static byte[] rows(int h, int row, int value) {
        byte[] raw = new byte[h * (row + 1)];
        for (int i = 0; i < raw.length; i++) {
            raw[i] = (byte) (i % (row + 1) == 0 ? 0 : value);
        }
        return raw;
    }

    static String describe(Image image) {
        int w = image.getWidth();
        int h = image.getHeight();
        int[] argb = new int[w * h];
        image.getRGB(argb, 0, w, 0, 0, w, h);
        StringBuffer b = new StringBuffer().append(w).append('x').append(h);
        for (int i = 0; i < argb.length && i < 4; i++) {
            b.append(' ').append(Integer.toHexString(argb[i]));
        }
        return b.toString();
    }

    static void image(String name, final byte[] data) {
        check("png " + name, new Case() {
            public Object run() {
                return describe(Image.createImage(data, 0, data.length));
            }
        });
    }

    static void images() {
        byte[] grey = rows(2, 2, 0x80);
        image("2x2 grey", png(ihdr(2, 2, 8, 0, 0), null, grey));
        image("width 2^31-1", png(ihdr(0x7FFFFFFF, 1, 8, 0, 0), null, grey));
        image("width 2^31", png(ihdr(0x80000000, 1, 8, 0, 0), null, grey));
        image("65536 x 65536", png(ihdr(65536, 65536, 8, 0, 0), null, grey));
        image("width 0", png(ihdr(0, 2, 8, 0, 0), null, grey));
        image("rows past 32 bits", png(ihdr(0x40000000, 2, 16, 6, 0), null, grey));
        image("bit depth 3", png(ihdr(2, 2, 3, 0, 0), null, grey));
        image("colour type 5", png(ihdr(2, 2, 8, 5, 0), null, grey));
        image("palette 16 bits", png(ihdr(2, 2, 16, 3, 0), new byte[] {1, 2, 3}, grey));
        image("interlace 2", png(ihdr(2, 2, 8, 0, 2), null, grey));
        image("filter 9", png(ihdr(2, 2, 8, 0, 0), null, new byte[] {9, 1, 2, 9, 3, 4}));
        // Palette indexes past the palette's two entries.
        image("palette index 200", png(ihdr(2, 2, 8, 3, 0), new byte[] {1, 2, 3, 4, 5, 6}, rows(2, 2, 200)));
        image("palette of 0 entries", png(ihdr(2, 2, 8, 3, 0), new byte[0], rows(2, 2, 0)));
        image("palette of 257 entries", png(ihdr(2, 2, 8, 3, 0), new byte[257 * 3], rows(2, 2, 0)));
        image("palette length 4", png(ihdr(2, 2, 8, 3, 0), new byte[4], rows(2, 2, 0)));
        image("palette missing", png(ihdr(2, 2, 8, 3, 0), null, rows(2, 2, 0)));
        // Adam7 of images smaller than its passes: empty passes carry no filter bytes.
        image("interlaced 1x1", png(ihdr(1, 1, 8, 0, 1), null, new byte[] {0, 0x40}));
        image("interlaced 3x1", png(ihdr(3, 1, 8, 0, 1), null, new byte[] {0, 1, 0, 2, 0, 3}));
        image("interlaced 1x1 data short", png(ihdr(1, 1, 8, 0, 1), null, new byte[] {0}));
        image("rows short", png(ihdr(4, 4, 8, 2, 0), null, rows(1, 12, 7)));
        image("rows long", png(ihdr(1, 1, 8, 0, 0), null, rows(300, 1, 7)));
        image("no IDAT", png(ihdr(2, 2, 8, 0, 0), null, null));
        Bytes cut = new Bytes().put(png(ihdr(2, 2, 8, 0, 0), null, grey));
        cut.n -= 12;  // IEND and the last bytes of IDAT gone
        image("cut before IEND", cut.done());
        Bytes lying = new Bytes().put(0x89).put('P').put('N').put('G').put(13).put(10).put(26).put(10);
        chunk(lying, "IHDR", ihdr(2, 2, 8, 0, 0));
        chunk(lying, "IDAT", zlib(grey), 0x7FFFFFF0);
        image("chunk length 2^31-16", lying.done());
        Bytes negative = new Bytes().put(0x89).put('P').put('N').put('G').put(13).put(10).put(26).put(10);
        chunk(negative, "IHDR", ihdr(2, 2, 8, 0, 0));
        chunk(negative, "IDAT", zlib(grey), -1);
        image("chunk length -1", negative.done());
        Bytes shortHeader = new Bytes().put(0x89).put('P').put('N').put('G').put(13).put(10).put(26).put(10);
        chunk(shortHeader, "IHDR", new byte[5]);
        image("header of 5 bytes", shortHeader.done());
        // JPEG: a start, a frame header of an image larger than the memory, nothing after.
        image("jpeg cut after SOI", new byte[] {(byte) 0xFF, (byte) 0xD8});
        image("jpeg 65535 x 65535 cut", new byte[] {(byte) 0xFF, (byte) 0xD8, (byte) 0xFF, (byte) 0xC0, 0, 11, 8,
            (byte) 0xFF, (byte) 0xFF, (byte) 0xFF, (byte) 0xFF, 1, 1, 0x11, 0});
        image("jpeg 0 x 0", new byte[] {(byte) 0xFF, (byte) 0xD8, (byte) 0xFF, (byte) 0xC0, 0, 11, 8, 0, 0, 0, 0, 1, 1,
            0x11, 0, (byte) 0xFF, (byte) 0xD9});
        image("gif 65535 x 65535", new byte[] {'G', 'I', 'F', '8', '9', 'a', (byte) 0xFF, (byte) 0xFF, (byte) 0xFF,
            (byte) 0xFF, 0, 0, 0, ',', 0, 0, 0, 0, (byte) 0xFF, (byte) 0xFF, (byte) 0xFF, (byte) 0xFF, 0, 2, 0, ';'});
        image("wbmp 2^28 wide", new byte[] {0, 0, (byte) 0x81, (byte) 0x80, (byte) 0x80, (byte) 0x80, 0, 1, 0});
    }

    // ---- streams that lie about their length

    static final class Lying extends InputStream {
        final int available;
        final InputStream in;

        Lying(int available, byte[] data) {
            this.available = available;
            this.in = new ByteArrayInputStream(data);
        }

        public int available() {
            return available;
        }

        public int read() throws IOException {
            return in.read();
        }
    }

    static void streams() {
        final byte[] grey = png(ihdr(2, 2, 8, 0, 0), null, rows(2, 2, 0x80));
        int[] claims = {Integer.MAX_VALUE, Integer.MAX_VALUE - 1, 1 << 30, -1, -100, Integer.MIN_VALUE, 0};
        for (int i = 0; i < claims.length; i++) {
            final int claim = claims[i];
            check("stream claiming " + claim + " bytes", new Case() {
                public Object run() throws IOException {
                    return describe(Image.createImage(new Lying(claim, grey)));
                }
            });
        }
    }

    // ---- drawing at the ends of the int range

    static final int[] EXTREMES = {Integer.MIN_VALUE, Integer.MIN_VALUE + 1, -65536, -1, 0, 1, 65535,
        Integer.MAX_VALUE - 1, Integer.MAX_VALUE};

    static void drawing() {
        final Image target = Image.createImage(16, 16);
        final Graphics g = target.getGraphics();
        final Image src = Image.createImage(4, 4);
        check("fillTriangle at the extremes", new Case() {
            public Object run() {
                for (int a = 0; a < EXTREMES.length; a++) {
                    for (int b = 0; b < EXTREMES.length; b++) {
                        g.fillTriangle(EXTREMES[a], EXTREMES[b], EXTREMES[b], EXTREMES[a], 8, EXTREMES[(a + b) % EXTREMES.length]);
                        g.fillTriangle(EXTREMES[a], 0, 0, EXTREMES[b], EXTREMES[b], EXTREMES[a]);
                    }
                }
                return null;
            }
        });
        check("arcs and round rectangles at the extremes", new Case() {
            public Object run() {
                for (int a = 0; a < EXTREMES.length; a++) {
                    int v = EXTREMES[a];
                    g.drawArc(v, 0, Integer.MAX_VALUE, 10, v, v);
                    g.fillArc(0, v, 10, Integer.MAX_VALUE, -v, v);
                    g.fillArc(-5, -5, 30, 30, v, Integer.MIN_VALUE);
                    g.drawRoundRect(v, v, Integer.MAX_VALUE, Integer.MAX_VALUE, v, v);
                    g.fillRoundRect(0, 0, 12, 12, v, Integer.MAX_VALUE);
                    g.drawLine(v, -v, -v, v);
                }
                return null;
            }
        });
        // Every transform and anchor of a region whose sums pass the int range: refused whole.
        StringBuffer regions = new StringBuffer();
        int[][] bad = {{Integer.MAX_VALUE, 0, 2, 2}, {0, Integer.MAX_VALUE, 2, 2}, {2, 0, Integer.MAX_VALUE, 2},
            {0, 2, 2, Integer.MAX_VALUE}, {Integer.MIN_VALUE, 0, 2, 2}, {0, 0, Integer.MIN_VALUE, 2}, {1, 1, 4, 3}};
        for (int t = 0; t < 8; t++) {
            for (int r = 0; r < bad.length; r++) {
                try {
                    g.drawRegion(src, bad[r][0], bad[r][1], bad[r][2], bad[r][3], t, 0, 0, Graphics.TOP | Graphics.LEFT);
                    regions.append('d');
                } catch (IllegalArgumentException e) {
                    regions.append('-');
                }
            }
            regions.append(' ');
        }
        System.out.println("drawRegion out of range, by transform: " + regions);
        check("drawRegion of the whole at far places, every transform and anchor", new Case() {
            public Object run() {
                int[] anchors = {Graphics.TOP | Graphics.LEFT, Graphics.BOTTOM | Graphics.RIGHT,
                    Graphics.VCENTER | Graphics.HCENTER};
                for (int t = 0; t < 8; t++) {
                    for (int a = 0; a < anchors.length; a++) {
                        for (int e = 0; e < EXTREMES.length; e++) {
                            g.drawRegion(src, 0, 0, 4, 4, t, EXTREMES[e], EXTREMES[EXTREMES.length - 1 - e], anchors[a]);
                            g.drawImage(src, EXTREMES[e], EXTREMES[e], anchors[a]);
                        }
                    }
                }
                return null;
            }
        });
        final int[] rgb = new int[64];
        int[][] scans = {{0, -8, 0, 8, 8}, {56, -8, 0, 8, 8}, {63, -8, 0, 8, 8}, {0, Integer.MIN_VALUE, 0, 1, 2},
            {0, Integer.MAX_VALUE, 0, 1, 2}, {Integer.MAX_VALUE, 1, 0, 1, 1}, {0, 8, Integer.MAX_VALUE, 8, 8},
            {8, 0, 0, 8, 8}, {0, 1, 0, 8, 8}, {63, 1, 0, 2, 1}, {0, 32, 0, 8, 2}, {0, 33, 0, 8, 2}};
        for (int i = 0; i < scans.length; i++) {
            final int[] s = scans[i];
            check("drawRGB offset " + s[0] + " scan " + s[1] + " x " + s[2] + " " + s[3] + "x" + s[4], new Case() {
                public Object run() {
                    g.drawRGB(rgb, s[0], s[1], s[2], 0, s[3], s[4], true);
                    return null;
                }
            });
        }
        check("createRGBImage 1 x 2^31-1", new Case() {
            public Object run() {
                return describe(Image.createRGBImage(new int[4], 1, Integer.MAX_VALUE, false));
            }
        });
        check("createRGBImage 65536 x 65536 over 0 pixels", new Case() {
            public Object run() {
                return describe(Image.createRGBImage(new int[0], 65536, 65536, true));
            }
        });
        check("createImage 2000 x 2000 (past the image memory)", new Case() {
            public Object run() {
                return describe(Image.createImage(2000, 2000));
            }
        });
        check("copyArea at the extremes", new Case() {
            public Object run() {
                for (int e = 0; e < EXTREMES.length; e++) {
                    try {
                        g.copyArea(0, 0, 4, 4, EXTREMES[e], EXTREMES[e], Graphics.TOP | Graphics.LEFT);
                    } catch (IllegalArgumentException ex) {
                        // a source outside the image
                    }
                }
                return null;
            }
        });
        check("the target still reads", new Case() {
            public Object run() {
                return describe(target).substring(0, 5);
            }
        });
    }

    // ---- text no font was made for

    static String repeat(String s, int n) {
        StringBuffer b = new StringBuffer(s.length() * n);
        for (int i = 0; i < n; i++) {
            b.append(s);
        }
        return b.toString();
    }

    static void text() {
        final Image target = Image.createImage(64, 32);
        final Graphics g = target.getGraphics();
        String[] names = {"lone high surrogate", "lone low surrogate", "high at the end", "low then high", "controls",
            "line breaks", "noncharacters", "every script", "marks alone", "mixed directions", "100000 letters",
            "30000 pairs", "20000 marks on one letter"};
        String[] texts = {"a\uD800b", "\uDC00", "ab\uDBFF", "\uDC00\uD800", "\u0000\u0001\u0007\u001b\u007f\u0085",
            "a\nb\rc\td\u2028e\u2029", "\uFFFF\uFFFE\uFEFF\uFFFD", "A\u03A9\u0416\u05D0\u0627\u0E01\u3042\u4E2D\uAC00\u0915",
            "\u0301\u0302\u0E31\u05B0", "abc \u05D0\u05D1 123 \u0627\u0644 xyz", repeat("W", 100000), repeat("\uD83C\uDCA1", 30000),
            "e" + repeat("\u0301", 20000)};
        for (int i = 0; i < texts.length; i++) {
            final String s = texts[i];
            check("text " + names[i], new Case() {
                public Object run() {
                    int anchor = Graphics.TOP | Graphics.LEFT;
                    Font f = Font.getFont(Font.FACE_PROPORTIONAL, Font.STYLE_BOLD | Font.STYLE_UNDERLINED, Font.SIZE_LARGE);
                    g.setFont(f);
                    g.drawString(s, 1, 1, anchor);
                    g.drawString(s, -f.stringWidth(s) + 3, 1, Graphics.BASELINE | Graphics.RIGHT);
                    g.drawSubstring(s, s.length() / 2, s.length() - s.length() / 2, Integer.MIN_VALUE + 5, 1, anchor);
                    char[] chars = s.toCharArray();
                    for (int k = 0; k < chars.length && k < 8; k++) {
                        g.drawChars(chars, k, chars.length - k, 0, 0, anchor);
                        g.drawChar(chars[k], Integer.MAX_VALUE, 0, anchor);
                    }
                    int width = f.stringWidth(s);
                    boolean sum = width == f.substringWidth(s, 0, s.length())
                        && f.charsWidth(chars, 0, chars.length) == width;
                    return width > 0 || s.length() == 0 ? "drawn, widths agree " + sum : "width " + width;
                }
            });
        }
    }

    // ---- threads beyond any game's needs

    static int finished;

    static synchronized void finish() {
        finished++;
    }

    static int depth(int n) {
        return n == 0 ? 0 : depth(n - 1) + 1;
    }

    /** Interrupts the thread 50 ms from now, from a thread of its own. */
    static void interruptSoon(final Thread target) {
        new Thread() {
            public void run() {
                try {
                    Thread.sleep(50);
                } catch (InterruptedException e) {
                    // not interrupted
                }
                target.interrupt();
            }
        }.start();
    }

    static void threads() {
        check("3000 threads one after another", new Case() {
            public Object run() throws InterruptedException {
                finished = 0;
                for (int i = 0; i < 3000; i++) {
                    Thread t = new Thread() {
                        public void run() {
                            finish();
                        }
                    };
                    t.start();
                    if (i % 100 == 99) {
                        t.join();
                    }
                }
                while (finished < 3000) {
                    Thread.sleep(5);
                }
                return "finished " + finished;
            }
        });
        check("threads started until they run out", new Case() {
            public Object run() throws InterruptedException {
                final Object gate = new Object();
                final boolean[] open = {false};
                Vector started = new Vector();
                String end = "none refused";
                try {
                    for (int i = 0; i < 20000; i++) {
                        Thread t = new Thread() {
                            public void run() {
                                synchronized (gate) {
                                    while (!open[0]) {
                                        try {
                                            gate.wait();
                                        } catch (InterruptedException e) {
                                            return;
                                        }
                                    }
                                }
                            }
                        };
                        t.start();
                        started.addElement(t);
                    }
                } catch (Throwable e) {
                    // The thread table's size (64) is this VM's limit: the desktop JVM starts them all.
                    end = "refused after " + started.size() + " with " + e.getClass().getName();
                }
                synchronized (gate) {
                    open[0] = true;
                    gate.notifyAll();
                }
                for (int i = 0; i < started.size(); i++) {
                    ((Thread) started.elementAt(i)).join();
                }
                return end + ", all that started ended";
            }
        });
        check("deep recursion in a thread", new Case() {
            public Object run() throws InterruptedException {
                final String[] seen = new String[1];
                Thread t = new Thread() {
                    public void run() {
                        try {
                            depth(10000000);
                            seen[0] = "returned";
                        } catch (StackOverflowError e) {
                            seen[0] = "StackOverflowError";
                        }
                    }
                };
                t.start();
                t.join();
                return seen[0] + ", then " + depth(200);
            }
        });
        final Object lock = new Object();
        long[][] waits = {{-1, 0}, {0, -1}, {0, 1000000}, {1, 999999}, {0, 1}, {Long.MIN_VALUE, 0}};
        for (int i = 0; i < waits.length; i++) {
            final long ms = waits[i][0];
            final int ns = (int) waits[i][1];
            check("wait(" + ms + ", " + ns + ")", new Case() {
                public Object run() throws InterruptedException {
                    synchronized (lock) {
                        if (ns == 0) {
                            lock.wait(ms);
                        } else {
                            lock.wait(ms, ns);
                        }
                    }
                    return "returned";
                }
            });
        }
        check("sleep(-1)", new Case() {
            public Object run() throws InterruptedException {
                Thread.sleep(-1);
                return "returned";
            }
        });
        final Thread main = Thread.currentThread();
        long[] endless = {Long.MAX_VALUE, Long.MAX_VALUE / 2, 0x7FFFFFFFL * 1000};
        for (int i = 0; i < endless.length; i++) {
            final long ms = endless[i];
            check("wait(" + ms + ") interrupted", new Case() {
                public Object run() throws InterruptedException {
                    interruptSoon(main);
                    synchronized (lock) {
                        lock.wait(ms);
                    }
                    return "returned";
                }
            });
            check("sleep(" + ms + ") interrupted", new Case() {
                public Object run() throws InterruptedException {
                    interruptSoon(main);
                    Thread.sleep(ms);
                    return "returned";
                }
            });
        }
    }
}

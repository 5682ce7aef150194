import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

/**
 * Draws into a mutable image with every Graphics call and prints, after each step, a hash of the
 * image's getRGB pixels. lcdui/tests/scene_dump.cpp draws the same steps straight through the
 * pixel engine and prints the expectation: keep the two in step.
 */
public class Scene {
    static final int SIZE = 96;
    static final int TL = Graphics.TOP | Graphics.LEFT;
    static Image image;
    static Graphics g;

    static void step(String name) {
        int[] rgb = new int[SIZE * SIZE];
        image.getRGB(rgb, 0, SIZE, 0, 0, SIZE, SIZE);
        int h = 0x811C9DC5;
        for (int i = 0; i < rgb.length; i++) {
            h = (h ^ rgb[i]) * 16777619;
            h ^= h >>> 13;
        }
        System.out.println(name + " " + Integer.toHexString(h));
    }

    static void clear() {
        int c = g.getColor();
        g.setColor(0xFFFFFF);
        g.fillRect(0, 0, SIZE, SIZE);
        g.setColor(c);
    }

    static int[] sprite() {
        int[] argb = new int[12 * 8];
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 12; x++) {
                int alpha = x == 0 ? 0 : x < 6 ? 255 : 40 * (x - 5);
                argb[y * 12 + x] = (alpha << 24) | (x * 20 << 16) | (y * 30 << 8) | 0x40;
            }
        }
        return argb;
    }

    public static void main(String[] args) {
        image = Image.createImage(SIZE, SIZE);
        g = image.getGraphics();
        step("blank");

        g.setColor(0xFF0000);
        g.drawLine(2, 3, 60, 40);
        g.drawLine(90, 2, 10, 80);
        step("lines");
        g.setStrokeStyle(Graphics.DOTTED);
        g.drawLine(0, 50, 95, 50);
        g.drawRect(5, 5, 30, 20);
        g.drawArc(40, 40, 30, 20, 0, 360);
        g.setStrokeStyle(Graphics.SOLID);
        step("dotted");
        g.setColor(0, 160, 0);
        g.fillRect(40, 10, 30, 15);
        g.drawRect(1, 60, 20, 10);
        step("rects");
        g.setColor(0x123456);
        g.drawRoundRect(10, 60, 40, 30, 10, 8);
        g.fillRoundRect(55, 60, 38, 30, 12, 12);
        step("roundrects");
        g.setColor(0x8000FF);
        g.drawArc(5, 5, 50, 40, 30, 200);
        g.fillArc(50, 5, 40, 40, -45, -270);
        step("arcs");
        g.setColor(0xFF8000);
        g.fillTriangle(10, 90, 50, 70, 30, 95);
        step("triangle");

        g.setColor(0x0000FF);
        int[] textAnchors = {0, TL, Graphics.TOP | Graphics.HCENTER, Graphics.TOP | Graphics.RIGHT,
            Graphics.BASELINE | Graphics.LEFT, Graphics.BASELINE | Graphics.HCENTER, Graphics.BASELINE | Graphics.RIGHT,
            Graphics.BOTTOM | Graphics.LEFT, Graphics.BOTTOM | Graphics.HCENTER, Graphics.BOTTOM | Graphics.RIGHT};
        for (int i = 0; i < textAnchors.length; i++) {
            clear();
            g.drawString("Ag", 48, 48, textAnchors[i]);
            step("string " + textAnchors[i]);
        }
        clear();
        g.setFont(Font.getFont(Font.FACE_MONOSPACE, Font.STYLE_BOLD, Font.SIZE_LARGE));
        g.drawSubstring("xWordy", 1, 4, 2, 2, TL);
        g.drawChar('Q', 94, 94, Graphics.BOTTOM | Graphics.RIGHT);
        g.drawChars(new char[] {'a', 'b', 'c', 'd'}, 1, 2, 48, 60, Graphics.BASELINE | Graphics.HCENTER);
        g.setFont(Font.getFont(Font.FACE_PROPORTIONAL, Font.STYLE_PLAIN, Font.SIZE_SMALL));
        g.drawString("small", 2, 94, Graphics.BOTTOM | Graphics.LEFT);
        g.setFont(null);
        step("text");

        int[] argb = sprite();
        Image src = Image.createRGBImage(argb, 12, 8, true);
        int[] imageAnchors = {0, TL, Graphics.VCENTER | Graphics.HCENTER, Graphics.BOTTOM | Graphics.RIGHT,
            Graphics.VCENTER | Graphics.LEFT, Graphics.TOP | Graphics.RIGHT};
        for (int i = 0; i < imageAnchors.length; i++) {
            clear();
            g.drawImage(src, 48, 48, imageAnchors[i]);
            step("image " + imageAnchors[i]);
        }
        for (int t = 0; t < 8; t++) {
            clear();
            g.drawRegion(src, 2, 1, 9, 6, t, 48, 48, Graphics.BOTTOM | Graphics.HCENTER);
            step("region " + t);
        }
        clear();
        g.drawRGB(argb, 0, 12, 10, 10, 12, 8, false);
        g.drawRGB(argb, 0, 12, 30, 10, 12, 8, true);
        g.drawRGB(argb, 13, 12, 50, 10, 10, 6, true);
        g.drawRGB(argb, 0, 12, -5, 90, 12, 8, true);
        step("rgb");

        clear();
        g.translate(10, 20);
        g.setClip(0, 0, 30, 30);
        g.setColor(0x00FFFF);
        g.fillRect(-100, -100, 500, 500);
        g.clipRect(10, 10, 100, 5);
        g.setColor(0xFF00FF);
        g.fillRect(0, 0, SIZE, SIZE);
        g.setClip(-50, -50, 1000, 1000);
        g.drawLine(-10, -10, 200, 100);
        g.translate(-10, -20);
        step("clip");
        g.copyArea(0, 0, 40, 40, 50, 50, TL);
        g.copyArea(10, 10, 30, 30, 5, 5, 0);
        g.copyArea(20, 20, 20, 20, 95, 95, Graphics.BOTTOM | Graphics.RIGHT);
        step("copyArea");
        g.setGrayScale(100);
        g.fillRect(0, 0, 10, 10);
        step("grey");
    }
}

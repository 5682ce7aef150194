import com.mivo.midp.lcdui.RotatingImagePair;
import java.lang.ref.WeakReference;
import com.mivo.midp.lcdui.ScreenRotation;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

/** Rotation requests, the rotation state and a game buffer turning. Expectations in rotation.expected. */
public class Rotation {
    public static void main(String[] args) {
        requests();
        states();
        turning();
        graphicsList();
    }

    static void requests() {
        String[] table = {null, "ScreenRotate:0", "ScreenRotate:90", "ScreenRotate:180", "ScreenRotate:270",
            "ScreenRotate:  90 ", "ScreenRotate:45", "ScreenRotate:", "ScreenRotate:090", "screenrotate:90",
            "Rotate:90", "ScreenRotate:90:0", " ScreenRotate:90"};
        for (int i = 0; i < table.length; i++) {
            String r = table[i] == null ? "null" : "\"" + table[i] + "\"";
            System.out.println("parse " + r + ": " + ScreenRotation.parse(table[i]));
        }
    }

    static void states() {
        System.out.println("state at start: " + ScreenRotation.getState());
        int[] bad = {4, -1, Integer.MIN_VALUE};
        for (int i = 0; i < bad.length; i++) {
            try {
                ScreenRotation.setState(bad[i]);
                System.out.println("setState(" + bad[i] + "): accepted");
            } catch (RuntimeException e) {
                System.out.println("setState(" + bad[i] + "): " + e.getMessage() + ", state " + ScreenRotation.getState());
            }
        }
        ScreenRotation.setState(3);
        System.out.println("setState(3): state " + ScreenRotation.getState());
        ScreenRotation.setState(0);
    }

    /** An opaque picture whose neighbouring pixels always differ in both directions. */
    static int colour(int x, int y) {
        int r = x % 32;
        int g = y % 64;
        int b = (x / 32 + y / 64 * 8) % 32;
        return 0xFF000000 | r << 19 | g << 10 | b << 3;
    }

    static int[] pixels(Image img) {
        int[] rgb = new int[img.getWidth() * img.getHeight()];
        img.getRGB(rgb, 0, img.getWidth(), 0, 0, img.getWidth(), img.getHeight());
        return rgb;
    }

    /** Pixels of to that are not from's pixel at (x * fw / tw, y * fh / th): nearest neighbour. */
    static int stretchMismatches(int[] from, int fw, int fh, int[] to, int tw, int th) {
        int bad = 0;
        for (int y = 0; y < th; y++) {
            for (int x = 0; x < tw; x++) {
                int sx = (int) ((long) x * fw / tw);
                int sy = (int) ((long) y * fh / th);
                if (to[y * tw + x] != from[sy * fw + sx]) {
                    bad++;
                }
            }
        }
        return bad;
    }

    static String describe(RotatingImagePair pair) {
        Image img = pair.getImage();
        return img.getWidth() + "x" + img.getHeight();
    }

    static void turning() {
        RotatingImagePair pair = new RotatingImagePair(240, 320);
        Graphics held = pair.getGraphics();
        int[] row = new int[240];
        for (int y = 0; y < 320; y++) {
            for (int x = 0; x < 240; x++) {
                row[x] = colour(x, y);
            }
            held.drawRGB(row, 0, 240, 0, y, 240, 1, false);
        }
        Image portrait = pair.getImage();
        int[] gradient = pixels(portrait);

        pair.sizeChanged(240, 330);
        System.out.println("sizeChanged(240, 330): " + describe(pair) + (pair.getImage() == portrait ? " unchanged" : " swapped"));
        pair.sizeChanged(320, 240);
        Image landscape = pair.getImage();
        System.out.println("sizeChanged(320, 240): " + describe(pair) + ", pixels off the stretch: "
                + stretchMismatches(gradient, 240, 320, pixels(landscape), 320, 240));
        pair.sizeChanged(330, 240);
        System.out.println("sizeChanged(330, 240): " + (pair.getImage() == landscape ? "unchanged" : "swapped"));

        // The Graphics taken before the turn draws into the turned image, clipped to its size.
        System.out.println("held Graphics clip: " + held.getClipWidth() + "x" + held.getClipHeight());
        held.setColor(0x00FF00);
        held.fillRect(300, 200, 1, 1);
        int[] one = new int[1];
        landscape.getRGB(one, 0, 1, 300, 200, 1, 1);
        System.out.println("drawn at (300, 200) of the turned image: " + Integer.toHexString(one[0]));

        int[] turned = pixels(landscape);
        pair.sizeChanged(200, 300);
        System.out.println("sizeChanged(200, 300): " + describe(pair) + (pair.getImage() == portrait ? " (the first image)" : "")
                + ", pixels off the stretch: " + stretchMismatches(turned, 320, 240, pixels(portrait), 240, 320));
    }

    static void graphicsList() {
        RotatingImagePair pair = new RotatingImagePair(24, 32);
        Graphics[] kept = new Graphics[128];
        for (int i = 0; i < 128; i++) {
            kept[i] = pair.getGraphics();
        }
        System.out.println("128 held: tracked " + pair.trackedGraphics() + ", threshold " + pair.purgeThreshold());
        // Dropped and collected (once the pair's last Graphics is a new one): they go when the
        // list next reaches its threshold.
        kept = new Graphics[128];
        kept[0] = pair.getGraphics();
        System.gc();
        for (int i = 1; i < 128; i++) {
            kept[i] = pair.getGraphics();
        }
        System.out.println("128 dropped and collected, 128 more held: tracked " + pair.trackedGraphics() + ", threshold "
                + pair.purgeThreshold());
        // Asking for a Graphics never forces a collection (a game asking every frame collected
        // every 128 frames): an unreachable object outlives 1000 calls, unless the VM collects at
        // every allocation anyway (the GC stress switch).
        WeakReference probe = new WeakReference(new Object());
        Object allocated = new Object();
        boolean collectsAlways = probe.get() == null && allocated != null;
        System.gc();
        WeakReference canary = new WeakReference(new Object());
        for (int i = 0; i < 1000; i++) {
            pair.getGraphics();
        }
        System.out.println("1000 more, no collection: " + (collectsAlways || canary.get() != null));

        // Two dead entries in a row are removed on a turn; the live Graphics after them turns too.
        RotatingImagePair other = new RotatingImagePair(24, 32);
        Graphics first = other.getGraphics();
        other.getGraphics();
        other.getGraphics();
        Graphics last = other.getGraphics();
        System.gc();
        other.sizeChanged(32, 24);
        System.out.println("after the turn: tracked " + other.trackedGraphics() + ", clips " + first.getClipWidth() + "x"
                + first.getClipHeight() + " and " + last.getClipWidth() + "x" + last.getClipHeight());
    }
}

import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

/**
 * Image memory against its limit ("com.mivo.imagebufferlimit", 4M by default), read through the
 * VM's own account of pixel bytes: images made and dropped give their pixels back when the
 * collector finds them, so the account never passes the limit; an image that cannot fit even
 * after the collections is an OutOfMemoryError the program catches and goes on after; an image
 * still referenced keeps its pixels through every collection.
 *
 * With the argument "baseline" it only makes one image (the peak-memory check's reference run).
 */
public class ImageMemory {
    static final int LIMIT = 4 * 1024 * 1024;
    static final int SCREEN_BYTES = 240 * 2 * 320;  // a 240 x 320 image: stride 480, 320 rows

    /** Pixel bytes of every live image block, as the VM counts them. */
    static native int imageBytes();

    /** Pixel blocks alive now. */
    static native int imageBlocks();

    public static void main(String[] args) {
        if (args.length > 0 && args[0].equals("baseline")) {
            Image.createImage(240, 320).getGraphics().fillRect(0, 0, 10, 10);
            System.out.println("baseline");
            return;
        }
        int startBytes = imageBytes();
        int startBlocks = imageBlocks();
        Image kept = Image.createImage(240, 320);
        Graphics g = kept.getGraphics();
        g.setColor(0xFF0000);
        g.fillRect(3, 4, 1, 1);

        int highest = 0;
        for (int i = 0; i < 3000; i++) {
            Image dropped = Image.createImage(240, 320);
            dropped.getGraphics().drawLine(0, i % 320, 239, i % 320);
            int bytes = imageBytes();
            if (bytes > highest) {
                highest = bytes;
            }
        }
        System.out.println("3000 images made and dropped; the account stayed within the limit: " + (highest <= LIMIT));

        try {
            Image.createImage(2000, 2000);
            System.out.println("an 8 MB image was made");
        } catch (OutOfMemoryError e) {
            System.out.println("an 8 MB image: OutOfMemoryError");
        }
        Image after = Image.createImage(240, 320);
        System.out.println("a screen image after it: " + after.getWidth() + "x" + after.getHeight());
        byte[] bytes = new byte[100000];
        System.out.println("new byte[100000] after it: " + bytes.length);
        after = null;

        System.gc();
        int[] pixel = new int[1];
        kept.getRGB(pixel, 0, 1, 3, 4, 1, 1);
        System.out.println("the kept image after the collections: " + Integer.toHexString(pixel[0])
            + ", account " + (imageBytes() - startBytes == SCREEN_BYTES ? "= its bytes" : "= " + (imageBytes() - startBytes))
            + ", blocks " + (imageBlocks() - startBlocks));
        kept = null;
        g = null;
        System.gc();
        System.out.println("all dropped: account " + (imageBytes() - startBytes) + ", blocks " + (imageBlocks() - startBlocks));
    }
}

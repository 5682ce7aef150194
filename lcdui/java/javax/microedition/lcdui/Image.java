package javax.microedition.lcdui;

import java.io.IOException;
import java.io.InputStream;

/**
 * An image whose pixels live outside the Java heap, named by the record at the start of `buffer`
 * (graphics/image_buffer.h). Every factory checks its arguments here, makes an object of one of
 * the two subclasses and hands it to one native, which makes the record and the pixels and sets
 * the size. The instance fields are the record the natives read (graphics/java_objects.h:
 * ImageObject): do not reorder them.
 *
 * Both subclasses are NativeCleanup classes: the natives have the collector watch pixelHandle,
 * so the pixels of an Image nobody references any more go back (and count no longer against the
 * image-memory limit) when the collector finds it, and at the end of the VM life at the latest.
 */
public class Image {
    private static final String ICON_PREFIX = "icon:";
    private static final int STREAM_STEP = 4096;
    /**
     * The most of a stream's available() count the first buffer takes: the count is the stream's
     * word, and one that claims 2^31 - 1 bytes (or a negative count) would otherwise size an
     * array it cannot have. An image larger than this grows its buffer as its bytes come.
     */
    private static final int MAX_FIRST_BUFFER = 1 << 20;

    // --- the record the natives read
    int width;
    int height;
    byte[] buffer;
    /** The pixel block's handle, watched by the collector: an unreachable Image frees its pixels. */
    int pixelHandle;
    byte[] alpha;
    // --- end of the record

    Image() {
    }

    public static Image createImage(int width, int height) {
        if (width < 1 || height < 1) {
            throw new IllegalArgumentException();
        }
        Image image = new MutableImage();
        image.width = width;
        image.height = height;
        image.createMutable(width, height);
        return image;
    }

    /**
     * What the native side is shown of an image the application handed over: the image itself
     * when immutable, an immutable copy when mutable; null for none.
     */
    static Image snapshot(Image img) {
        return img == null ? null : createImage(img);
    }

    public static Image createImage(Image source) {
        if (source == null) {
            throw new NullPointerException();
        }
        if (!source.isMutable()) {
            return source;
        }
        Image image = new ImmutableImage();
        image.width = source.width;
        image.height = source.height;
        if (source.alpha != null) {
            image.alpha = new byte[source.width * source.height];  // a see-through mutable image's
        }
        image.createCopy(source);
        return image;
    }

    public static Image createImage(String name) throws IOException {
        if (name == null) {
            throw new NullPointerException();
        }
        if (name.startsWith(ICON_PREFIX)) {
            // The icons of the application manager's store; none is installed yet, so the image
            // has no pixels and stays 0 x 0.
            return new ImmutableImage();
        }
        // A name without a leading '/' is the JAR's too: no suite keeps images in this package.
        InputStream in = Image.class.getResourceAsStream(name.startsWith("/") ? name : "/" + name);
        if (in == null) {
            throw new IOException();
        }
        return createImage(in);
    }

    public static Image createImage(byte[] imageData, int imageOffset, int imageLength) {
        if (imageOffset < 0) {
            throw new ArrayIndexOutOfBoundsException();
        }
        if (imageData == null) {
            throw new NullPointerException();
        }
        // The offset must name a byte of the array: an offset at the end, or any offset of an
        // empty array, is outside it.
        if (imageOffset >= imageData.length || imageLength < 0 || imageLength > imageData.length - imageOffset) {
            throw new ArrayIndexOutOfBoundsException();
        }
        Image image = new ImmutableImage();
        image.decode(imageData, imageOffset, imageLength, false);
        return image;
    }

    public static Image createImage(Image image, int x, int y, int width, int height, int transform) {
        if (transform < Transforms.TRANS_NONE || transform > Transforms.TRANS_MIRROR_ROT90 || x < 0 || y < 0
                || (long) x + width > image.width || (long) y + height > image.height || width < 1
                || height < 1) {
            throw new IllegalArgumentException();
        }
        if (x == 0 && y == 0 && width == image.width && height == image.height && transform == Transforms.TRANS_NONE) {
            // The whole image untouched: an immutable one is its own copy, a mutable one is copied
            // (the result is immutable, and later drawing into the source does not reach it).
            return createImage(image);
        }
        Image region = new ImmutableImage();
        boolean turned = transform >= Transforms.TRANS_MIRROR_ROT270;
        region.width = turned ? height : width;
        region.height = turned ? width : height;
        if (image.alpha != null) {
            region.alpha = new byte[width * height];
        }
        region.createRegion(image, x, y, width, height, transform);
        return region;
    }

    public static Image createImage(InputStream stream) throws IOException {
        if (stream == null) {
            throw new NullPointerException();
        }
        int claimed = stream.available();
        byte[] data = new byte[(claimed < 0 ? 0 : Math.min(claimed, MAX_FIRST_BUFFER)) + 1];
        int pos = 0;
        while (true) {
            if (pos == data.length) {
                byte[] grown = new byte[data.length + STREAM_STEP];
                System.arraycopy(data, 0, grown, 0, pos);
                data = grown;
            }
            int n = stream.read(data, pos, data.length - pos);
            if (n < 0) {
                break;
            }
            pos += n;
        }
        Image image = new ImmutableImage();
        image.decode(data, 0, pos, true);
        stream.close();
        return image;
    }

    public static Image createRGBImage(int[] rgb, int width, int height, boolean processAlpha) {
        if (width < 1 || height < 1) {
            throw new IllegalArgumentException();
        }
        if (rgb == null) {
            throw new NullPointerException();
        }
        // In long: width * height may pass the int range and wrap to a small count.
        if (rgb.length < (long) width * height) {
            throw new ArrayIndexOutOfBoundsException();
        }
        Image image = new ImmutableImage();
        image.width = width;
        image.height = height;
        image.createRGB(rgb, width, height, processAlpha);
        return image;
    }

    public Graphics getGraphics() {
        if (!isMutable()) {
            throw new IllegalStateException();
        }
        return new ImageGraphics(this);
    }

    public int getWidth() {
        return width;
    }

    public int getHeight() {
        return height;
    }

    public boolean isMutable() {
        return false;
    }

    public native void getRGB(int[] rgbData, int offset, int scanlength, int x, int y, int width, int height);

    /** White pixels of the fields' size. */
    private native void createMutable(int width, int height);

    /** The pixels, alpha and transparency of source, which has this image's size. */
    private native void createCopy(Image source);

    /** Decodes data[offset, offset + length); sets the size from the decoder. */
    private native void decode(byte[] data, int offset, int length, boolean fromStream);

    /** The region of source drawn with the transform at (0, 0) of this image's size. */
    private native void createRegion(Image source, int x, int y, int width, int height, int transform);

    /** The fields' size from ARGB data. */
    private native void createRGB(int[] rgb, int width, int height, boolean processAlpha);
}

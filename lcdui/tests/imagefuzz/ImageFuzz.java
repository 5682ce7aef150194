import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Random;
import java.util.Vector;
import javax.microedition.lcdui.Image;

/**
 * Damaged images through Image.createImage: seeded mutations of the decoder fixtures (every
 * image the fixtures' manifest marks "ok", in the JAR's root) go in as bytes and, every other
 * round, as a stream. Each one decodes (and its pixels can be read) or is refused with the
 * exception the API documents: IllegalArgumentException for bytes, IOException for a stream,
 * ArrayIndexOutOfBoundsException for an empty array, OutOfMemoryError where a damaged header asks for more than the image memory. Anything else is
 * printed with its round and bytes. The argument is the number of rounds.
 */
public class ImageFuzz {
    private static final int[] CRC_TABLE = new int[256];

    static {
        for (int n = 0; n < 256; n++) {
            int c = n;
            for (int k = 0; k < 8; k++) {
                c = (c & 1) != 0 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
            }
            CRC_TABLE[n] = c;
        }
    }

    public static void main(String[] args) throws IOException {
        Vector seeds = readSeeds();
        int rounds = Integer.parseInt(args[0]);
        Random random = new Random(70);
        int decoded = 0;
        int unexpected = 0;
        for (int round = 0; round < rounds; round++) {
            byte[] data = mutate(random, (byte[]) seeds.elementAt(round % seeds.size()));
            boolean stream = (round & 1) != 0;
            try {
                Image image = stream ? Image.createImage(new ByteArrayInputStream(data))
                                     : Image.createImage(data, 0, data.length);
                int w = image.getWidth();
                int h = image.getHeight();
                image.getRGB(new int[w * h], 0, w, 0, 0, w, h);
                decoded++;
            } catch (IllegalArgumentException e) {
                unexpected += stream ? report(round, data, e) : 0;
            } catch (IOException e) {
                unexpected += stream ? 0 : report(round, data, e);
            } catch (ArrayIndexOutOfBoundsException e) {
                // An edit that cut every byte: an empty array has no offset 0.
                unexpected += !stream && data.length == 0 ? 0 : report(round, data, e);
            } catch (OutOfMemoryError e) {
                // a damaged size beyond the image memory
            } catch (Throwable e) {
                unexpected += report(round, data, e);
            }
        }
        System.out.println("damaged images: each decoded or refused as documented: " + (unexpected == 0));
        // Some must still decode, or the rounds test nothing past the first checks.
        System.out.println("some decoded: " + (decoded > rounds / 50));
    }

    private static int report(int round, byte[] data, Throwable e) {
        StringBuffer hex = new StringBuffer();
        for (int k = 0; k < data.length; k++) {
            hex.append(Integer.toHexString((data[k] & 0xFF) | 0x100).substring(1));
        }
        System.out.println("round " + round + ": " + e + " for " + hex);
        e.printStackTrace();
        return 1;
    }

    /** The bytes of every image the manifest ("name file result width height" lines) marks ok. */
    private static Vector readSeeds() throws IOException {
        Vector seeds = new Vector();
        String manifest = new String(readAll(ImageFuzz.class.getResourceAsStream("/manifest.txt")));
        int start = 0;
        while (start < manifest.length()) {
            int end = manifest.indexOf('\n', start);
            if (end < 0) {
                end = manifest.length();
            }
            String line = manifest.substring(start, end);
            start = end + 1;
            int first = line.indexOf(' ');
            int second = line.indexOf(' ', first + 1);
            if (first > 0 && line.startsWith(" ok ", second)) {
                seeds.addElement(readAll(ImageFuzz.class.getResourceAsStream("/" + line.substring(first + 1, second))));
            }
        }
        return seeds;
    }

    private static byte[] readAll(InputStream in) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] buffer = new byte[512];
        for (int n; (n = in.read(buffer)) > 0;) {
            out.write(buffer, 0, n);
        }
        in.close();
        return out.toByteArray();
    }

    /** One to three edits: a byte set, a bit flipped, 0 or 0xFF set, a cut, an insertion, a deletion. */
    private static byte[] mutate(Random random, byte[] seed) {
        byte[] d = copy(seed, seed.length);
        int edits = 1 + below(random, 3);
        for (int e = 0; e < edits && d.length > 0; e++) {
            int at = below(random, d.length);
            switch (below(random, 6)) {
                case 0: d[at] = (byte) random.nextInt(); break;
                case 1: d[at] ^= (byte) (1 << below(random, 8)); break;
                case 2: d[at] = (byte) ((random.nextInt() & 1) != 0 ? 0xFF : 0); break;
                case 3: d = copy(d, at); break;
                case 4: {
                    byte[] longer = new byte[d.length + 1];
                    System.arraycopy(d, 0, longer, 0, at);
                    longer[at] = (byte) random.nextInt();
                    System.arraycopy(d, at, longer, at + 1, d.length - at);
                    d = longer;
                    break;
                }
                default: {
                    byte[] shorter = new byte[d.length - 1];
                    System.arraycopy(d, 0, shorter, 0, at);
                    System.arraycopy(d, at + 1, shorter, at, d.length - at - 1);
                    d = shorter;
                }
            }
        }
        // A PNG's chunks get their CRCs made right again in half of the rounds, so that the
        // edits reach the chunks' bodies.
        if (d.length > 8 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G' && (random.nextInt() & 1) != 0) {
            fixPngCrcs(d);
        }
        return d;
    }

    private static void fixPngCrcs(byte[] d) {
        int pos = 8;
        while (pos + 12 <= d.length) {
            int n = ((d[pos] & 0xFF) << 24) | ((d[pos + 1] & 0xFF) << 16) | ((d[pos + 2] & 0xFF) << 8) | (d[pos + 3] & 0xFF);
            if (n < 0 || n > d.length - pos - 12) {
                return;
            }
            int crc = -1;
            for (int k = pos + 4; k < pos + 8 + n; k++) {
                crc = CRC_TABLE[(crc ^ d[k]) & 0xFF] ^ (crc >>> 8);
            }
            crc = ~crc;
            for (int k = 0; k < 4; k++) {
                d[pos + 8 + n + k] = (byte) (crc >>> (24 - 8 * k));
            }
            pos += 12 + n;
        }
    }

    private static int below(Random random, int n) {
        return (random.nextInt() >>> 1) % n;
    }

    private static byte[] copy(byte[] a, int n) {
        byte[] b = new byte[n];
        System.arraycopy(a, 0, b, 0, n);
        return b;
    }
}

import com.mivo.io.DeflatingOutputStream;
import com.mivo.io.InflatingInputStream;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;

/**
 * The native state of the zlib streams: close() gives it back at once (a second close does
 * nothing more), and the collector gives back that of streams dropped unclosed.
 */
public class ZlibCleanupTest {
    /** The zlib streams made and not yet ended, counted by the natives. */
    static native int liveStreams();

    static byte[] deflated(byte[] plain) throws Exception {
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        DeflatingOutputStream out = new DeflatingOutputStream(sink);
        out.write(plain, 0, plain.length);
        out.close();
        return sink.toByteArray();
    }

    /** Streams that inflate or deflate a little and are dropped unclosed. */
    static void drop(byte[] data, int n) throws Exception {
        for (int i = 0; i < n; i++) {
            new InflatingInputStream(new ByteArrayInputStream(data)).read();
            new DeflatingOutputStream(new ByteArrayOutputStream()).write(data, 0, data.length);
        }
    }

    public static void main(String[] args) throws Exception {
        byte[] data = deflated("released by the collector".getBytes());
        System.out.println("after a closed stream: " + liveStreams() + " live");
        InflatingInputStream in = new InflatingInputStream(new ByteArrayInputStream(data));
        DeflatingOutputStream out = new DeflatingOutputStream(new ByteArrayOutputStream());
        System.out.println("two open: " + liveStreams() + " live");
        in.close();
        in.close();
        out.close();
        out.close();
        System.out.println("both closed twice: " + liveStreams() + " live");
        drop(data, 2000);
        System.gc();
        System.out.println("4000 dropped unclosed, then a collection: " + liveStreams() + " live");
        InflatingInputStream kept = new InflatingInputStream(new ByteArrayInputStream(data));
        System.gc();
        System.out.println("one still referenced survives a collection: " + liveStreams() + " live, reads "
            + (char) kept.read());
        kept.close();
    }
}

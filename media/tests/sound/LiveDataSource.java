import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;

import javax.microedition.media.Control;
import javax.microedition.media.protocol.ContentDescriptor;
import javax.microedition.media.protocol.DataSource;
import javax.microedition.media.protocol.SourceStream;

/**
 * A DataSource as a live stream looks to a player: one stream that cannot seek at all and does
 * not know its length. Reading before start() fails, as it would on a stream not yet opened.
 */
public class LiveDataSource extends DataSource implements SourceStream {
    final String type;
    final InputStream in;
    boolean started;
    long position;

    LiveDataSource(String type, byte[] bytes) {
        super("live://" + type);
        this.type = type;
        in = new ByteArrayInputStream(bytes);
    }

    public String getContentType() { return type; }
    public void connect() { }
    public void disconnect() { }
    public void start() { started = true; }
    public void stop() { started = false; }
    public SourceStream[] getStreams() { return new SourceStream[] {this}; }
    public Control[] getControls() { return new Control[0]; }
    public Control getControl(String name) { return null; }

    public ContentDescriptor getContentDescriptor() { return new ContentDescriptor(type); }
    public long getContentLength() { return -1; }
    public int getTransferSize() { return 512; }
    public long tell() { return position; }
    public int getSeekType() { return NOT_SEEKABLE; }

    public long seek(long where) throws IOException {
        throw new IOException("live stream: no seek");
    }

    public int read(byte[] b, int off, int len) throws IOException {
        if (!started) {
            throw new IOException("read before start");
        }
        int n = in.read(b, off, len);
        if (n > 0) {
            position += n;
        }
        return n;
    }
}

package mivomedia;

import java.io.IOException;

import javax.microedition.media.Control;
import javax.microedition.media.protocol.ContentDescriptor;
import javax.microedition.media.protocol.DataSource;
import javax.microedition.media.protocol.SourceStream;

/**
 * An application's DataSource over bytes in memory whose player the MIDlet never closes: it says
 * when it is disconnected, which the end of the MIDlet must do.
 */
class LeftOpenSource extends DataSource implements SourceStream {
    private final String name;
    private final byte[] bytes;
    private final ContentDescriptor descriptor = new ContentDescriptor("audio/x-wav");
    private int position;

    LeftOpenSource(String name, byte[] bytes) {
        super("mem://" + name);
        this.name = name;
        this.bytes = bytes;
    }

    public String getContentType() { return descriptor.getContentType(); }
    public void connect() { }
    public void start() { }
    public void stop() { }
    public SourceStream[] getStreams() { return new SourceStream[] {this}; }
    public Control[] getControls() { return new Control[0]; }
    public Control getControl(String control) { return null; }

    public void disconnect() {
        System.out.println(name + ": disconnected");
    }

    public ContentDescriptor getContentDescriptor() { return descriptor; }
    public long getContentLength() { return bytes.length; }
    public int getTransferSize() { return 256; }
    public long tell() { return position; }
    public int getSeekType() { return RANDOM_ACCESSIBLE; }

    public int read(byte[] b, int off, int len) {
        if (position >= bytes.length) {
            return -1;
        }
        int n = Math.min(len, bytes.length - position);
        System.arraycopy(bytes, position, b, off, n);
        position += n;
        return n;
    }

    public long seek(long where) throws IOException {
        position = (int) Math.min(Math.max(where, 0), bytes.length);
        return position;
    }
}

import java.io.IOException;

import javax.microedition.media.Control;
import javax.microedition.media.protocol.ContentDescriptor;
import javax.microedition.media.protocol.DataSource;
import javax.microedition.media.protocol.SourceStream;

/**
 * An application's DataSource over bytes in memory: streams of a chosen seek type, each
 * counting its reads. It holds a player to the DataSource's life cycle: its content type and
 * streams only while connected, start() only then too; each call of the cycle is logged, and the
 * one named by failOn throws.
 */
public class ByteDataSource extends DataSource {
    final String type;
    final ByteStream[] streams;
    boolean started;
    boolean connected;
    String failOn = "";
    final StringBuffer calls = new StringBuffer();

    ByteDataSource(String type, byte[] bytes, int seekType, int streamCount) {
        super("mem://" + type);
        this.type = type;
        streams = new ByteStream[streamCount];
        for (int i = 0; i < streamCount; i++) {
            streams[i] = new ByteStream(type, bytes, seekType);
        }
    }

    /** Logs the call; the failing one throws IOException, or IllegalStateException where none is declared. */
    private void call(String name, boolean checked) throws IOException {
        calls.append(calls.length() > 0 ? " " : "").append(name);
        if (name.equals(failOn)) {
            if (checked) {
                throw new IOException(name + " refused");
            }
            throw new IllegalStateException(name + " refused");
        }
    }

    private void mustBeConnected(String what) {
        if (!connected) {
            throw new IllegalStateException(what + " while not connected");
        }
    }

    public String getContentType() {
        mustBeConnected("getContentType");
        return type;
    }

    public void connect() throws IOException {
        call("connect", true);
        connected = true;
    }

    public void disconnect() {
        connected = false;
        started = false;
        try {
            call("disconnect", false);
        } catch (IOException never) {
            // unchecked only
        }
    }

    public void start() throws IOException {
        mustBeConnected("start");
        call("start", true);
        started = true;
    }

    public void stop() throws IOException {
        call("stop", true);
        started = false;
    }

    public SourceStream[] getStreams() {
        mustBeConnected("getStreams");
        try {
            call("getStreams", false);
        } catch (IOException never) {
            // unchecked only
        }
        return streams;
    }

    public Control[] getControls() { return new Control[0]; }
    public Control getControl(String name) { return null; }

    static class ByteStream implements SourceStream {
        final ContentDescriptor descriptor;
        final byte[] bytes;
        final int seekType;
        int position;
        int reads;
        /** A read that reaches this position throws (an unchecked failure); -1 never. */
        int failAt = -1;
        /** Reads from this position on answer 7 bytes more than they were asked for; -1 never. */
        int lieFrom = -1;

        ByteStream(String type, byte[] bytes, int seekType) {
            descriptor = new ContentDescriptor(type);
            this.bytes = bytes;
            this.seekType = seekType;
        }

        public ContentDescriptor getContentDescriptor() { return descriptor; }
        public long getContentLength() { return bytes.length; }
        public int getTransferSize() { return 256; }
        public long tell() { return position; }
        public int getSeekType() { return seekType; }
        public Control[] getControls() { return new Control[0]; }
        public Control getControl(String name) { return null; }

        public int read(byte[] b, int off, int len) {
            reads++;
            if (failAt >= 0 && position + len > failAt) {
                throw new IllegalStateException("read refused");
            }
            if (position >= bytes.length) {
                return -1;
            }
            int n = Math.min(len, bytes.length - position);
            System.arraycopy(bytes, position, b, off, n);
            boolean lie = lieFrom >= 0 && position + n > lieFrom;
            position += n;
            return lie ? len + 7 : n;
        }

        public long seek(long where) throws IOException {
            if (seekType == NOT_SEEKABLE || (seekType == SEEKABLE_TO_START && where != 0)) {
                throw new IOException("cannot seek to " + where);
            }
            position = (int) Math.min(where, bytes.length);
            return position;
        }
    }
}

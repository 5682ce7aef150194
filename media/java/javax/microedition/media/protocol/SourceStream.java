package javax.microedition.media.protocol;

import java.io.IOException;

import javax.microedition.media.Controllable;

/** One stream of media bytes of a DataSource. */
public interface SourceStream extends Controllable {
    int NOT_SEEKABLE = 0;
    int SEEKABLE_TO_START = 1;
    int RANDOM_ACCESSIBLE = 2;

    ContentDescriptor getContentDescriptor();

    /** The length in bytes, -1 when unknown. */
    long getContentLength();

    int read(byte[] b, int off, int len) throws IOException;

    /** The size of the blocks the stream prefers to hand out. */
    int getTransferSize();

    /** Moves to where; answers the position reached. */
    long seek(long where) throws IOException;

    long tell();

    int getSeekType();
}

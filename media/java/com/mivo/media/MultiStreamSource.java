package com.mivo.media;

import java.io.IOException;

import javax.microedition.media.protocol.DataSource;
import javax.microedition.media.protocol.SourceStream;

/** The one SourceStream of an application's DataSource, read as a byte source. */
public final class MultiStreamSource implements ByteSource {
    private static final int STEP = 1024;

    private final SourceStream stream;

    public MultiStreamSource(DataSource ds) {
        SourceStream[] streams = ds.getStreams();
        if (streams == null || streams.length == 0) {
            // Nothing to read: a source without a stream cannot feed a player either.
            throw new IllegalArgumentException("no stream in data source");
        }
        if (streams.length > 1) {
            throw new IllegalArgumentException("multiple stream data source");
        }
        stream = streams[0];
        try {
            ds.start();
        } catch (IOException ignored) {
            // the stream's own reads report the trouble
        }
    }

    public void reset() throws IOException {
        if (stream.tell() == 0) {
            return;
        }
        if (stream.getSeekType() == SourceStream.NOT_SEEKABLE) {
            throw new IOException("Not seekable");
        }
        stream.seek(0);
    }

    public int read(byte[] buffer, int offset, int length) throws IOException {
        return stream.read(buffer, offset, length);
    }

    public int blockSize() {
        int size = stream.getTransferSize();
        return size > 0 ? size : STEP;  // a stream without a preference
    }

    public void seek(int position) throws IOException {
        int type = stream.getSeekType();
        if (type == SourceStream.NOT_SEEKABLE) {
            throw new IOException("Not seekable");
        }
        if (type == SourceStream.RANDOM_ACCESSIBLE) {
            stream.seek(position);
            return;
        }
        if (position < stream.tell()) {
            stream.seek(0);
        }
        // Counted here, not by tell(): a stream whose tell() stands still must not loop forever.
        long left = position - stream.tell();
        byte[] scratch = new byte[STEP];
        while (left > 0) {
            int n = stream.read(scratch, 0, (int) Math.min(STEP, left));
            if (n <= 0) {
                throw new IOException("bad position");
            }
            left -= n;
        }
    }
}

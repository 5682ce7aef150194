package com.mivo.media;

import java.io.IOException;

import javax.microedition.media.MediaException;
import javax.microedition.media.protocol.DataSource;
import javax.microedition.media.protocol.SourceStream;

/**
 * The one SourceStream of an application's DataSource, read as a byte source. The DataSource
 * comes connected; here its stream is taken and started, and close() stops and disconnects it.
 * Until then MediaManager keeps it, so that the end of the MIDlets disconnects a DataSource
 * whose player was never closed.
 *
 * A stream that cannot seek at all (a live one) is recorded as it is read: the parsers look back
 * and the players rewind (loops, a second start) by reading the record again, as a media source
 * does for an InputStream.
 */
public final class MultiStreamSource implements ByteSource {
    private static final int STEP = 1024;

    private final DataSource source;
    private final SourceStream stream;
    /** What an unseekable stream has given so far (null for a stream that seeks). */
    private byte[] record;
    private int recorded;
    /** Where the next read starts in an unseekable stream's record. */
    private int position;

    /**
     * Takes and starts the stream of a connected DataSource. A DataSource that fails to give or
     * start its stream is refused with MediaException, one that has no stream or several with
     * IllegalArgumentException.
     */
    public MultiStreamSource(DataSource ds) throws MediaException {
        source = ds;
        SourceStream[] streams;
        try {
            streams = ds.getStreams();
        } catch (RuntimeException e) {
            throw failure("getStreams", e);
        }
        if (streams == null || streams.length == 0 || streams[0] == null) {
            // Nothing to read: a source without a stream cannot feed a player either.
            throw new IllegalArgumentException("no stream in data source");
        }
        if (streams.length > 1) {
            throw new IllegalArgumentException("multiple stream data source");
        }
        stream = streams[0];
        try {
            ds.start();
        } catch (IOException e) {
            throw failure("start", e);
        } catch (RuntimeException e) {
            throw failure("start", e);
        }
        if (stream.getSeekType() == SourceStream.NOT_SEEKABLE) {
            record = new byte[STEP];
        }
        MediaManager.keepOpenSource(this);
    }

    private static MediaException failure(String call, Exception e) {
        return new MediaException("data source " + call + " failed: " + e);
    }

    /**
     * Ends the DataSource's part in a player: stop(), then disconnect(). What they throw is
     * dropped: the player closes all the same.
     */
    public static void release(DataSource ds) {
        try {
            ds.stop();
        } catch (IOException ignored) {
            // disconnecting stops it too
        } catch (RuntimeException ignored) {
            // disconnecting stops it too
        }
        try {
            ds.disconnect();
        } catch (RuntimeException ignored) {
            // nothing more can be done with it
        }
    }

    /** Once: the player's close and the end of the MIDlets (MediaManager.shutdown) may both ask. */
    public void close() {
        if (MediaManager.forgetOpenSource(this)) {
            end();
        }
    }

    /** Stops and disconnects the DataSource; the caller took this source out of MediaManager's keeping. */
    void end() {
        record = null;
        release(source);
    }

    public void reset() throws IOException {
        if (record != null) {
            position = 0;
            return;
        }
        if (stream.tell() == 0) {
            return;
        }
        if (stream.getSeekType() == SourceStream.NOT_SEEKABLE) {
            throw new IOException("Not seekable");
        }
        stream.seek(0);
    }

    public int read(byte[] buffer, int offset, int length) throws IOException {
        if (record == null) {
            return MediaSource.checkedCount(stream.read(buffer, offset, length), length);
        }
        if (position < recorded) {
            int n = Math.min(length, recorded - position);
            System.arraycopy(record, position, buffer, offset, n);
            position += n;
            return n;
        }
        int n = MediaSource.checkedCount(stream.read(buffer, offset, length), length);
        if (n > 0) {
            keep(buffer, offset, n);
            position += n;
        }
        return n;
    }

    private void keep(byte[] bytes, int offset, int length) {
        if (recorded + length > record.length) {
            byte[] grown = new byte[Math.max(record.length * 2, recorded + length)];
            System.arraycopy(record, 0, grown, 0, recorded);
            record = grown;
        }
        System.arraycopy(bytes, offset, record, recorded, length);
        recorded += length;
    }

    public int blockSize() {
        int size = stream.getTransferSize();
        return size > 0 ? size : STEP;  // a stream without a preference
    }

    public void seek(int position) throws IOException {
        if (position < 0) {
            throw new IOException("bad position");
        }
        if (record != null) {
            // Back within the record, or forward by reading (and so recording) the bytes between.
            this.position = Math.min(position, recorded);
            skipForward(position - this.position);
            return;
        }
        if (position == stream.tell()) {
            return;  // already there: no seek
        }
        int type = stream.getSeekType();
        if (type == SourceStream.RANDOM_ACCESSIBLE) {
            stream.seek(position);
            return;
        }
        if (position < stream.tell()) {
            stream.seek(0);
        }
        skipForward(position - stream.tell());
    }

    /** Reads count bytes and drops them (counted here: a stream whose tell() stands still must not loop forever). */
    private void skipForward(long count) throws IOException {
        byte[] scratch = new byte[STEP];
        while (count > 0) {
            int n = read(scratch, 0, (int) Math.min(STEP, count));
            if (n <= 0) {
                throw new IOException("bad position");
            }
            count -= n;
        }
    }
}

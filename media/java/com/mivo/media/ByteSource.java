package com.mivo.media;

import java.io.IOException;

/** Bytes made on demand (rendered tones): a media source may read from one. */
public interface ByteSource {
    void reset() throws IOException;

    /** A count, or -1 at the end. */
    int read(byte[] buffer, int offset, int length) throws IOException;

    int blockSize();

    void seek(int position) throws IOException;

    /** The media source is done with it. */
    void close();
}

package com.mivo.zip;

import java.io.ByteArrayInputStream;

/**
 * The data of one archive entry, read whole, as a stream that lets go of the data when it is
 * closed. A resource stream is all of its entry on the heap: an application that reads a large
 * resource, closes the stream and opens the resource again while the old stream is still in a
 * variable (the usual shape of a reader that goes back to the start) would otherwise hold the
 * entry twice. Once closed the stream reads as if at its end (-1, nothing available, nothing
 * skipped), as a stored entry's stream of the desktop JVM does.
 */
final class EntryInputStream extends ByteArrayInputStream {
    private static final byte[] NOTHING = new byte[0];

    EntryInputStream(byte[] data) {
        super(data);
    }

    public synchronized void close() {
        buf = NOTHING;
        pos = 0;
        mark = 0;
        count = 0;
    }
}

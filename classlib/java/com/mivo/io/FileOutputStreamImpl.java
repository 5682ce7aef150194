package com.mivo.io;

import java.io.IOException;

/**
 * The output stream of a NativeFile: writes at the file's write position, which lives in the
 * file. The stream works while it is the file's output stream; after its close, or after the
 * file was deleted or renamed, every operation fails with IOException(path).
 */
public class FileOutputStreamImpl extends BinaryOutputStream {
    private final NativeFile file;

    FileOutputStreamImpl(NativeFile file) {
        this.file = file;
    }

    private void ensureOpen() throws IOException {
        if (!file.isOutputStream(this)) {
            throw new IOException(file.nativePath());
        }
    }

    public void write(byte[] b, int off, int len) throws IOException {
        ensureOpen();
        file.write(b, off, len);
    }

    public void flush() throws IOException {
        ensureOpen();
        file.flush();
    }

    /** Flushes and lets the file go; a second close does nothing. */
    public void close() throws IOException {
        file.closeOutput(this);
    }

    public int length() {
        try {
            return file.length();
        } catch (IOException e) {
            return -1;
        }
    }

    public int position() {
        return file.writePosition();
    }

    /** Writing continues at pos; a pos past the end grows the file. */
    public void setPosition(int pos) throws IOException {
        ensureOpen();
        file.setWritePosition(pos);
    }

    /** Longer than now extends the file, shorter cuts it. */
    public void setLength(int length) throws IOException {
        ensureOpen();
        int now = file.length();
        if (length > now) {
            file.seek(length);
        } else if (length < now) {
            file.truncate(length);
        }
    }
}

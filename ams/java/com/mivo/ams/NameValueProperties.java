package com.mivo.ams;

import com.mivo.io.FileUtil;
import com.mivo.util.KeyValueList;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.io.Reader;

/**
 * "name: value" text (descriptors and manifests) read into an ordered list, every pair offered
 * to checkEntry; and the binary pair form an installed suite's attributes are saved in
 * ("suite.utf": key, value, key, ... each as a DataOutputStream UTF string).
 */
public class NameValueProperties extends KeyValueList {
    private static final int LINE_START = 512;
    private static final int LINE_GROWTH = 128;
    /**
     * The longest logical line read: a certificate's Base64 (the longest value a real suite
     * carries) is a few kilobytes. A longer line stops reading with an IOException.
     */
    static final int MAX_LINE_LENGTH = 32 * 1024;
    /**
     * The most characters of attribute text read: real suites carry tens of attributes, a
     * certificate chain included. More stop reading with an IOException, before the pairs fill
     * the heap.
     */
    static final int MAX_ATTRIBUTE_CHARS = 256 * 1024;
    /**
     * The most bytes a line takes in the saved pair form, where its name and its value are each a
     * writeUTF string of a 16-bit length (the line is counted whole: no real name is long). A
     * line within MAX_LINE_LENGTH characters may need more, up to three bytes a character, and
     * would only fail when the installed suite's attributes are saved, after the compilation.
     */
    static final int MAX_SAVED_BYTES = 65535;
    private static final int NONE = -2;
    /** A character some editors put at the end of a file; it is skipped. */
    private static final int SUBSTITUTE = 0x1A;
    private static final int BYTE_ORDER_MARK = 0xFEFF;

    private char[] lineBuffer;
    private int pushedBack = NONE;

    /**
     * Reads the text (encoding null: "UTF-8"); answers the first error reason met, 0 when none.
     * Every line is still offered to checkEntry. IOException for a line longer than
     * MAX_LINE_LENGTH or more than MAX_ATTRIBUTE_CHARS characters in all.
     */
    public int load(InputStream in, String encoding) throws IOException {
        return load(in, encoding, false);
    }

    /**
     * As load; with skipEntrySections a manifest's per-entry sections are passed over: a
     * section (lines after an empty line) that starts with "Name:" describes one file of the
     * archive (a signed archive has one for each, with its digests) and nothing of the suite.
     * Only the lines taken count towards MAX_ATTRIBUTE_CHARS.
     */
    int load(InputStream in, String encoding, boolean skipEntrySections) throws IOException {
        Reader reader = new InputStreamReader(in, encoding == null ? "UTF-8" : encoding);
        int error = 0;
        int taken = 0;
        boolean sectionStart = false;
        boolean skipping = false;
        lineBuffer = new char[LINE_START];
        pushedBack = NONE;
        try {
            // Editors that save UTF-8 with a byte-order mark put U+FEFF before the first name,
            // which would then fail to match "MIDlet-Name".
            int first = reader.read();
            if (first != BYTE_ORDER_MARK) {
                pushedBack = first;
            }
            for (int length; (length = readLine(reader)) >= 0;) {
                if (length == 0) {
                    sectionStart = true;
                    skipping = false;
                    continue;
                }
                if (sectionStart && skipEntrySections) {
                    skipping = length >= 5 && new String(lineBuffer, 0, 5).equals("Name:");
                }
                sectionStart = false;
                if (skipping) {
                    continue;
                }
                taken += length;
                if (taken > MAX_ATTRIBUTE_CHARS) {
                    throw new IOException("attribute text longer than " + MAX_ATTRIBUTE_CHARS + " characters");
                }
                if (length > MAX_SAVED_BYTES / 3 && savedLength(lineBuffer, length) > MAX_SAVED_BYTES) {
                    throw new IOException("attribute longer than " + MAX_SAVED_BYTES + " bytes in its saved form");
                }
                String line = new String(lineBuffer, 0, length);
                int colon = line.indexOf(':');
                int result;
                if (colon <= 0) {
                    result = 28;
                } else {
                    result = checkEntry(line.substring(0, colon), trim(line.substring(colon + 1)));
                }
                if (error == 0) {
                    error = result;
                }
            }
        } finally {
            lineBuffer = null;
        }
        return error;
    }

    /** The bytes of the line's characters in modified UTF-8 (the saved form's encoding). */
    private static int savedLength(char[] chars, int length) {
        int bytes = 0;
        for (int i = 0; i < length; i++) {
            char c = chars[i];
            bytes += c != 0 && c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
        return bytes;
    }

    /** Trims characters up to U+0020 at both ends (String.trim's rule). */
    private static String trim(String s) {
        return s.trim();
    }

    /**
     * One logical line into lineBuffer: CR, LF or CR LF ends it, a line end followed by a space
     * continues it (the space dropped). Answers its length, -1 at the end of input.
     */
    private int readLine(Reader in) throws IOException {
        int length = 0;
        boolean any = false;
        while (true) {
            int c = next(in);
            if (c < 0) {
                return any ? length : -1;
            }
            any = true;
            if (c == SUBSTITUTE) {
                continue;
            }
            if (c == '\r' || c == '\n') {
                if (c == '\r') {
                    int d = next(in);
                    if (d != '\n') {
                        pushedBack = d;
                    }
                }
                int d = next(in);
                if (d == ' ') {
                    continue;
                }
                pushedBack = d;
                return length;
            }
            if (length == MAX_LINE_LENGTH) {
                throw new IOException("attribute line longer than " + MAX_LINE_LENGTH + " characters");
            }
            if (length == lineBuffer.length) {
                char[] grown = new char[length + LINE_GROWTH];
                System.arraycopy(lineBuffer, 0, grown, 0, length);
                lineBuffer = grown;
            }
            lineBuffer[length++] = (char) c;
        }
    }

    private int next(Reader in) throws IOException {
        if (pushedBack != NONE) {
            int c = pushedBack;
            pushedBack = NONE;
            return c;
        }
        return in.read();
    }

    /** Checks and stores a pair; answers a reason or 0. Names with a space or a tab: 28. */
    protected int checkEntry(String name, String value) {
        if (name.indexOf(' ') >= 0 || name.indexOf('\t') >= 0) {
            return 28;
        }
        add(name, value);
        return 0;
    }

    /** The first name whose value is missing or empty fails with its reason (extra1 the name). */
    public void requireAll(String[] names, int[] reasons) throws InstallException {
        for (int i = 0; i < names.length; i++) {
            String v = get(names[i]);
            if (v == null || v.length() == 0) {
                throw new InstallException(reasons[i], names[i]);
            }
        }
    }

    /** Appends the pairs of a "suite.utf" file. */
    public synchronized void loadFile(String path) throws IOException {
        byte[] bytes = readAll(path);
        DataInputStream in = new DataInputStream(new java.io.ByteArrayInputStream(bytes));
        try {
            while (true) {
                String key = in.readUTF();
                add(key, in.readUTF());
            }
        } catch (EOFException e) {
            // the end of the pairs
        }
    }

    /** Writes the pairs as a "suite.utf" file (replaced when it exists). */
    public synchronized void saveFile(String path) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        DataOutputStream out = new DataOutputStream(bytes);
        for (int i = 0; i < size(); i++) {
            out.writeUTF(keyAt(i));
            out.writeUTF(valueAt(i));
        }
        out.close();
        writeAll(path, bytes.toByteArray());
    }

    static byte[] readAll(String path) throws IOException {
        InputStream in = FileUtil.openInput(path);
        try {
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            FileUtil.copyStream(in, bytes);
            return bytes.toByteArray();
        } finally {
            FileUtil.closeQuietly(in);
        }
    }

    /** Replaces the file at path by the bytes; a failure to write any of them is thrown. */
    static void writeAll(String path, byte[] bytes) throws IOException {
        OutputStream out = FileUtil.openOutput(path);
        try {
            out.write(bytes, 0, bytes.length);
            OutputStream done = out;
            out = null;
            done.close();
        } finally {
            FileUtil.closeQuietlyOutput(out);
        }
    }
}

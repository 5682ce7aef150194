package iaik.me.utils;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.Writer;
import java.util.Random;

import com.mivo.security.ConnectorStreams;


/** The adapter for this platform. */
public class SysUtilME extends SysUtil {
    /** The property is spelled so. */
    static final String LINE_SEPARATOR = lineSeparator();

    private static String lineSeparator() {
        String s = System.getProperty("line.sepearator");
        return s != null ? s : "\r\n";
    }

    public SysUtilME() {
    }

    /** One nextInt per whole group of four bytes, low byte first; one more per remaining byte. */
    protected void nextBytesFrom(Random rnd, byte[] b) {
        int i = 0;
        for (; i + 4 <= b.length; i += 4) {
            int v = rnd.nextInt();
            b[i] = (byte) v;
            b[i + 1] = (byte) (v >> 8);
            b[i + 2] = (byte) (v >> 16);
            b[i + 3] = (byte) (v >> 24);
        }
        for (; i < b.length; i++) {
            b[i] = (byte) rnd.nextInt();
        }
    }

    /** Bytes up to '\n' (dropped) or the end, one character each; null at the end of the stream. */
    public String readLine(InputStream in) throws IOException {
        StringBuffer line = new StringBuffer(90);
        int c = in.read();
        if (c < 0) {
            return null;
        }
        while (c >= 0 && c != '\n') {
            line.append((char) c);
            c = in.read();
        }
        return line.toString();
    }

    public InputStream openInputStream(String name) throws IOException {
        return ConnectorStreams.openInputStream("file:" + name);
    }

    public OutputStream openOutputStream(String name) throws IOException {
        return ConnectorStreams.openOutputStream("file:" + name);
    }

    public InputStream openInputStreamURL(String url) throws IOException {
        return ConnectorStreams.openInputStream(url);
    }

    public OutputStream openOutputStreamURL(String url) throws IOException {
        return ConnectorStreams.openOutputStream(url);
    }

    public void writeLine(Writer writer, String s) throws IOException {
        writer.write(s);
        writer.write(LINE_SEPARATOR);
        writer.flush();
    }

    public Object identity(Object x) {
        return x;
    }

    public int identity(int x) {
        return x;
    }

    public void waitKey() {
        System.out.println("<DUMMY WAITKEY>");
    }

    public boolean isAvailable() {
        return false;
    }
}

package iaik.me.utils;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.Writer;
import java.util.Random;

/** The platform adapter of the crypto classes, reached through this base. */
public abstract class SysUtil {
    private static SysUtil adapter;

    public static void setSysUtilClass(String className) throws InstantiationException {
        try {
            adapter = (SysUtil) Class.forName(className).newInstance();
        } catch (Exception e) {
            throw new InstantiationException("Cannot set SysUtil class " + className + ": " + e.toString());
        }
    }

    public static SysUtil getSysUtil() {
        if (adapter == null) {
            try {
                setSysUtilClass("iaik.me.utils.SysUtilME");
            } catch (InstantiationException e) {
                System.out.println("An InstantiationException occured:" + e.toString());
                return null;
            }
        }
        return adapter;
    }

    public static void nextBytes(Random rnd, byte[] b) {
        getSysUtil().nextBytesFrom(rnd, b);
    }

    /** Fills b from rnd. */
    protected abstract void nextBytesFrom(Random rnd, byte[] b);

    // The file and console helpers of the library reach the platform through these.

    /** The file of the name (a path after "file:", e.g. "///Root/a.txt") for reading. */
    public abstract InputStream openInputStream(String name) throws IOException;

    /** The file of the name for writing. */
    public abstract OutputStream openOutputStream(String name) throws IOException;

    /** Any connection address the Connector opens, for reading. */
    public abstract InputStream openInputStreamURL(String url) throws IOException;

    /** Any connection address the Connector opens, for writing. */
    public abstract OutputStream openOutputStreamURL(String url) throws IOException;

    /** The next line of bytes, one character each; null at the end of the stream. */
    public abstract String readLine(InputStream in) throws IOException;

    /** s and the platform's line separator, flushed. */
    public abstract void writeLine(Writer writer, String s) throws IOException;

    public abstract void waitKey();

    public abstract boolean isAvailable();

    /** The argument itself: calls that must not be folded away go through these. */
    public abstract Object identity(Object x);

    public abstract int identity(int x);
}

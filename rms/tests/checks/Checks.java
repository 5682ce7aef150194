import com.mivo.io.NativeFile;
import java.io.IOException;
import java.util.Vector;

// Helpers of the checks: results, byte arrays, and hexadecimal dumps of store files.
final class Checks {
    private Checks() {
    }

    static void check(String what, boolean ok) {
        System.out.println((ok ? "ok " : "FAILED ") + what);
    }

    /** Runs r and answers the simple name of what it threw, or "none". */
    static String thrown(Attempt a) {
        try {
            a.run();
            return "none";
        } catch (Throwable t) {
            String n = t.getClass().getName();
            return n.substring(n.lastIndexOf('.') + 1);
        }
    }

    interface Attempt {
        void run() throws Exception;
    }

    static byte[] bytes(int n, int seed) {
        byte[] b = new byte[n];
        for (int i = 0; i < n; i++) {
            b[i] = (byte) (seed + i * 7);
        }
        return b;
    }

    static boolean same(byte[] a, byte[] b) {
        if (a == null || b == null) {
            return a == b;
        }
        if (a.length != b.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

    static String ids(int[] ids) {
        StringBuffer s = new StringBuffer("[");
        for (int i = 0; i < ids.length; i++) {
            s.append(i == 0 ? "" : " ").append(ids[i]);
        }
        return s.append("]").toString();
    }

    static byte[] readFile(String path) throws IOException {
        NativeFile f = NativeFile.open(path, NativeFile.MODE_READ);
        try {
            byte[] b = new byte[f.length()];
            int n = 0;
            while (n < b.length) {
                int r = f.readAt(n, b, n, b.length - n);
                if (r <= 0) {
                    break;
                }
                n += r;
            }
            return b;
        } finally {
            f.close();
        }
    }

    /** The names (without folder) of the files whose paths begin with prefix. */
    static String files(String prefix) throws IOException {
        Vector v = NativeFile.listDirectory(prefix, true);
        StringBuffer s = new StringBuffer();
        for (int i = 0; i < v.size(); i++) {
            String p = (String) v.elementAt(i);
            s.append(i == 0 ? "" : " ").append(p.substring(p.lastIndexOf('/') + 1));
        }
        return s.toString();
    }

    private static final String HEX = "0123456789abcdef";

    /**
     * Prints the file in rows of 16 bytes, as 4-byte groups; the store header's last-modified
     * time (file offsets 96 to 103) is masked, since it is the clock's.
     */
    static void dump(String title, String path) throws IOException {
        byte[] b = readFile(path);
        System.out.println(title + ": " + path.substring(path.lastIndexOf('/') + 1) + ", " + b.length + " bytes");
        for (int row = 0; row < b.length; row += 16) {
            StringBuffer s = new StringBuffer("  ");
            String at = Integer.toHexString(row);
            for (int i = at.length(); i < 4; i++) {
                s.append('0');
            }
            s.append(at).append(':');
            for (int i = row; i < row + 16 && i < b.length; i++) {
                if ((i & 3) == 0) {
                    s.append(' ');
                }
                if (i >= 96 && i < 104) {
                    s.append("--");
                } else {
                    s.append(HEX.charAt((b[i] >> 4) & 15)).append(HEX.charAt(b[i] & 15));
                }
            }
            System.out.println(s.toString());
        }
    }
}

import com.mivo.io.DeflatingOutputStream;
import com.mivo.io.InflatingInputStream;
import com.mivo.zip.ZipArchive;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;

/**
 * Raw deflate against the host's zlib, driven by classlib/tests/zlib_interop.py: the archive
 * named by the argument holds, for each size N, "plain-N" and "raw-N" (the host's raw deflate of
 * it). Prints whether inflating raw-N gives plain-N, the CRC-32 of plain-N, and plain-N deflated
 * here, in hex lines the driver inflates with the host's zlib.
 */
public class ZlibInterop {
    static final int HEX_BYTES_PER_LINE = 200;

    public static void main(String[] args) throws Exception {
        ZipArchive zip = ZipArchive.openFile(args[0]);
        for (int i = 1; i < args.length; i++) {
            int size = Integer.parseInt(args[i]);
            byte[] plain = zip.readEntryBytes("plain-" + size);
            byte[] raw = zip.readEntryBytes("raw-" + size);
            InflatingInputStream in = new InflatingInputStream(new ByteArrayInputStream(raw));
            byte[] inflated = new byte[size + 1];
            int n = 0;
            while (n < inflated.length) {
                int got = in.read(inflated, n, inflated.length - n);
                if (got < 0) {
                    break;
                }
                n += got;
            }
            in.close();
            boolean same = n == size;
            for (int k = 0; same && k < size; k++) {
                same = inflated[k] == plain[k];
            }
            System.out.println("inflate " + size + ": " + (same ? "same" : "differs, " + n + " bytes"));
            System.out.println("crc32 " + size + ": " + Integer.toHexString(ZipArchive.crc32(plain, 0, size)));
            ByteArrayOutputStream sink = new ByteArrayOutputStream();
            DeflatingOutputStream out = new DeflatingOutputStream(sink);
            // Uneven pieces, so the writes cross the 256-byte buffers at every phase.
            int at = 0;
            int piece = 1;
            while (at < size) {
                int len = Math.min(piece, size - at);
                out.write(plain, at, len);
                at += len;
                piece = piece * 3 + 1;
            }
            out.close();
            byte[] deflated = sink.toByteArray();
            for (int k = 0; k < deflated.length || k == 0; k += HEX_BYTES_PER_LINE) {
                StringBuffer line = new StringBuffer("deflate " + size + ": ");
                for (int j = k; j < deflated.length && j < k + HEX_BYTES_PER_LINE; j++) {
                    int b = deflated[j] & 0xFF;
                    line.append("0123456789abcdef".charAt(b >> 4)).append("0123456789abcdef".charAt(b & 15));
                }
                System.out.println(line);
            }
        }
        zip.close();
    }
}

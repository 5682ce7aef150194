import com.mivo.io.BinaryInputStream;
import com.mivo.io.ByteBufferOutputStream;
import com.mivo.io.DeflatingOutputStream;
import com.mivo.io.FastByteArrayInputStream;
import com.mivo.io.InflatingInputStream;
import com.mivo.zip.ZipArchive;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;

/** The byte-order-aware streams, the inflating and deflating streams, and CRC-32. */
public class BinaryStreamTest {
    /** The base class's behaviour over a plain byte source (no seek, no position). */
    static class Plain extends BinaryInputStream {
        final InputStream in;

        Plain(byte[] b) {
            in = new ByteArrayInputStream(b);
        }

        public int read(byte[] b, int off, int len) throws IOException {
            return in.read(b, off, len);
        }
    }

    static byte[] bytes(int[] v) {
        byte[] b = new byte[v.length];
        for (int i = 0; i < v.length; i++) {
            b[i] = (byte) v[i];
        }
        return b;
    }

    static String hex(int v) {
        return "0x" + Integer.toHexString(v);
    }

    public static void main(String[] args) throws Exception {
        binaryInput();
        byteBufferOutput();
        deflateInflate();
        crc();
    }

    static void binaryInput() throws IOException {
        BinaryInputStream le = new Plain(bytes(new int[] {0x34, 0x12, 0x12, 0x34, 0x56}));
        System.out.println("readUnsignedShort LE " + hex(le.readUnsignedShort(false)) + " BE " + hex(le.readUnsignedShort(true)));
        try {
            le.readUnsignedShort(true);
        } catch (EOFException e) {
            System.out.println("readUnsignedShort over one byte -> EOFException");
        }
        System.out.println("base: markSupported " + le.markSupported() + " length " + le.length() + " position " + le.position());
        try {
            le.seek(0);
        } catch (IOException e) {
            System.out.println("base seek -> IOException");
        }
        byte[] ten = new byte[10];
        for (int i = 0; i < 10; i++) {
            ten[i] = (byte) (i * 16 + i);
        }
        FastByteArrayInputStream f = new FastByteArrayInputStream(ten, 4, 6);
        System.out.println("window 4+6: length " + f.length() + " position " + f.position() + " available " + f.available());
        f.seek(2);
        System.out.println("seek(2) then read -> " + hex(f.read()) + " (buf[6] " + hex(ten[6] & 0xFF) + ")");
        f.mark(0);
        f.read();
        f.reset();
        System.out.println("mark, read, reset -> position " + f.position() + " markSupported " + f.markSupported());
        f.seek(0);
        System.out.println("read(b, 0, 0) -> " + f.read(new byte[1], 0, 0) + "; readIntLE " + hex(f.readIntLE()));
        try {
            f.readIntBE();
        } catch (EOFException e) {
            System.out.println("readIntBE with 2 left -> EOFException, position " + f.position());
        }
        System.out.println("toString " + f + "; skip(-1) " + f.skip(-1) + "; skip past end " + new FastByteArrayInputStream(ten).skip(20));
        byte[] twelve = new byte[12];
        int[] dst = new int[5];
        System.out.println("base readInts, 3 of 5 there -> " + new Plain(twelve).readInts(dst, 0, 5, true));
        FastByteArrayInputStream fast = new FastByteArrayInputStream(twelve);
        try {
            fast.readInts(dst, 0, 5, true);
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("fast readInts, 3 of 5 there -> ArrayIndexOutOfBoundsException, position " + fast.position());
        }
        FastByteArrayInputStream sub = new FastByteArrayInputStream(ten).subStream(3, 4);
        System.out.println("subStream(3, 4) -> length " + sub.length() + " first " + hex(sub.read()));
        try {
            new FastByteArrayInputStream(new ByteArrayInputStream(new byte[3]), 5);
        } catch (EOFException e) {
            System.out.println("filled from a 3-byte source for 5 -> EOFException");
        }
    }

    static void byteBufferOutput() throws IOException {
        ByteBufferOutputStream b = new ByteBufferOutputStream(4);
        b.writeInt(0x01020304, true);
        System.out.println("writeInt BE -> " + b.toString().replace('\n', '|'));
        try {
            b.write(5);
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("write into a full buffer -> ArrayIndexOutOfBoundsException, position " + b.position());
        }
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        ByteBufferOutputStream c = new ByteBufferOutputStream(8);
        c.writeShortLE(0x807f);
        c.writeIntBE(-2);
        c.writeTo(sink, true);
        System.out.println("writeTo wrote " + sink.size() + " bytes, position now " + c.position() + ", empty toString "
                + c.toString().replace('\n', '|'));
        c.write(new byte[] {0x7f, (byte) 0x80}, 0, 2);
        System.out.println("signed hex toString -> " + c.toString().replace('\n', '|'));
        try {
            c.writeInts(new int[3], 0, 3, true);
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("writeInts beyond the capacity -> ArrayIndexOutOfBoundsException, position " + c.position());
        }
        c.putIntLE(0x11223344);
        System.out.println("putIntLE -> " + c.toString().replace('\n', '|'));
        try {
            c.setLength(1);
        } catch (IOException e) {
            System.out.println("setLength -> IOException");
        }
    }

    static byte[] deflate(byte[] data) throws IOException {
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        DeflatingOutputStream out = new DeflatingOutputStream(sink);
        out.write(data, 0, data.length);
        out.close();
        return sink.toByteArray();
    }

    /** read() of an inflated 0xFF byte. */
    static int ff(byte[] unused) throws IOException {
        InflatingInputStream in = new InflatingInputStream(new ByteArrayInputStream(deflate(new byte[] {(byte) 0xFF})));
        return in.read();
    }

    static void deflateInflate() throws IOException {
        byte[] data = new byte[3000];
        for (int i = 0; i < data.length; i++) {
            data[i] = (byte) (i % 7 == 0 ? 0xFF : i * 31);
        }
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        DeflatingOutputStream out = new DeflatingOutputStream(sink);
        out.write(data, 0, 1000);
        out.flush();
        int flushed = sink.size();
        out.write(data, 1000, 2000);
        out.close();
        out.close();
        sink.write(0x42);
        byte[] packed = sink.toByteArray();
        System.out.println("flush hands bytes over " + (flushed > 0) + "; position = bytes out " + (out.position() == packed.length - 1)
                + "; target open after close " + (packed[packed.length - 1] == 0x42));
        InflatingInputStream in = new InflatingInputStream(new ByteArrayInputStream(packed, 0, packed.length - 1));
        byte[] back = new byte[1000];
        int n = 0;
        int got1;
        while (n < 1000 && (got1 = in.read(back, n, 1000 - n)) > 0) {
            n += got1;
        }
        int first = in.read();
        boolean same = n == 1000 && first == (data[1000] & 0xFF);
        for (int i = 0; i < 1000 && same; i++) {
            same = back[i] == data[i];
        }
        int total = 1001;
        int b;
        while ((b = in.read()) >= 0) {
            same &= total < data.length && (byte) b == data[total];
            total++;
        }
        System.out.println("inflated back: " + total + " bytes, same " + same + ", a 0xFF byte read() as " + ff(packed)
                + ", read(b) at end " + in.read(back, 0, 10));
        in.close();
        in.close();
        try {
            in.read();
        } catch (IOException e) {
            System.out.println("read after close -> IOException");
        }
        byte[] empty = deflate(new byte[0]);
        InflatingInputStream e = new InflatingInputStream(new ByteArrayInputStream(empty));
        System.out.println("empty: " + empty.length + " compressed bytes, read -> " + e.read());
        byte[] bad = deflate(data);
        for (int i = 2; i < bad.length; i++) {
            bad[i] = (byte) 0xFF;
        }
        try {
            InflatingInputStream c = new InflatingInputStream(new ByteArrayInputStream(bad));
            while (c.read(back, 0, back.length) > 0) {
            }
            System.out.println("corrupt data: no exception");
        } catch (IOException x) {
            System.out.println("corrupt data -> IOException: " + x.getMessage());
        }
        byte[] whole = deflate(data);
        InflatingInputStream cut = new InflatingInputStream(new ByteArrayInputStream(whole, 0, whole.length / 2));
        int got = 0;
        int r;
        while ((r = cut.read(back, 0, 100)) > 0) {
            got += r;
        }
        System.out.println("truncated: read(b) gives " + r + " after " + (got > 0 && got < data.length) + " partial bytes");
        try {
            cut.read();
        } catch (IOException x) {
            System.out.println("truncated: read() -> IOException");
        }
    }

    static void crc() {
        byte[] check = "123456789".getBytes();
        System.out.println("crc32(123456789) = " + hex(ZipArchive.crc32(check, 0, 9)));
        System.out.println("crc32 of an empty range at the end = " + ZipArchive.crc32(check, 9, 0)
                + ", of 3456 = " + hex(ZipArchive.crc32(check, 2, 4)));
        try {
            ZipArchive.crc32(check, 5, 5);
        } catch (IndexOutOfBoundsException e) {
            System.out.println("crc32 one byte past the end -> IndexOutOfBoundsException");
        }
        try {
            ZipArchive.crc32(check, -1, 1);
        } catch (IndexOutOfBoundsException e) {
            System.out.println("crc32 negative offset -> IndexOutOfBoundsException");
        }
    }
}

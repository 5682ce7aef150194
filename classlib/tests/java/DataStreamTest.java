import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;

/** DataInputStream and DataOutputStream: every typed value round trip, modified UTF-8, ends. */
public class DataStreamTest {
    static String hex(byte[] b) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < b.length; i++) {
            String h = Integer.toHexString(b[i] & 0xff);
            sb.append(h.length() == 1 ? "0" : "").append(h).append(i + 1 < b.length ? " " : "");
        }
        return sb.toString();
    }

    static DataInputStream over(int[] bytes) {
        byte[] b = new byte[bytes.length];
        for (int i = 0; i < b.length; i++) {
            b[i] = (byte) bytes[i];
        }
        return new DataInputStream(new ByteArrayInputStream(b));
    }

    public static void main(String[] args) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        DataOutputStream out = new DataOutputStream(bytes);
        out.writeBoolean(true);
        out.writeByte(-2);
        out.writeShort(0x1234);
        out.writeChar(0xfffe);
        out.writeInt(0x89abcdef);
        out.writeLong(0x0123456789abcdefL);
        out.writeFloat(-1.5f);
        out.writeDouble(0.1);
        out.writeUTF("a\u0000\u00e9\u20ac");
        out.writeChars("hi");
        System.out.println("written " + hex(bytes.toByteArray()));
        DataInputStream in = new DataInputStream(new ByteArrayInputStream(bytes.toByteArray()));
        System.out.println("read " + in.readBoolean() + " " + in.readByte() + " " + Integer.toHexString(in.readShort())
                + " " + Integer.toHexString(in.readChar()) + " " + Integer.toHexString(in.readInt()) + " "
                + Long.toString(in.readLong(), 16) + " " + Integer.toHexString(Float.floatToIntBits(in.readFloat()))
                + " " + Long.toString(Double.doubleToLongBits(in.readDouble()), 16));
        String s = in.readUTF();
        System.out.println("utf " + s.length() + " units " + Integer.toHexString(s.charAt(1)) + " "
                + Integer.toHexString(s.charAt(3)) + " chars " + in.readChar() + in.readChar() + " left " + in.available());

        System.out.println("readShort FF FE " + over(new int[] {0xff, 0xfe}).readShort() + " readChar "
                + Integer.toHexString(over(new int[] {0xff, 0xfe}).readChar()) + " unsigned byte "
                + over(new int[] {0xf0}).readUnsignedByte());
        System.out.println("readUTF 00 02 C0 80 length " + over(new int[] {0, 2, 0xc0, 0x80}).readUTF().length());
        int[][] bad = {{0, 1, 0x80}, {0, 2, 0xe0, 0x80}, {0, 1, 0xf0}, {0, 2, 0xc0, 0x41}, {0, 5, 0x41}};
        for (int i = 0; i < bad.length; i++) {
            try {
                System.out.println("readUTF case " + i + " = " + over(bad[i]).readUTF());
            } catch (IOException e) {
                String name = e.getClass().getName();
                System.out.println("readUTF case " + i + " throws " + name.substring(name.lastIndexOf('.') + 1));
            }
        }
        DataInputStream three = over(new int[] {1, 2, 3});
        try {
            three.readInt();
        } catch (IOException e) {
            System.out.println("readInt of 3 bytes throws " + e.getClass().getName() + ", left " + three.available());
        }
        DataInputStream skipping = over(new int[] {1, 2, 3, 4, 5});
        System.out.println("skipBytes(3) " + skipping.skipBytes(3) + " skipBytes(9) " + skipping.skipBytes(9));
        byte[] full = new byte[4];
        try {
            over(new int[] {1, 2}).readFully(full);
        } catch (IOException e) {
            System.out.println("readFully past the end throws " + e.getClass().getName());
        }

        ByteArrayOutputStream zero = new ByteArrayOutputStream();
        new DataOutputStream(zero).writeUTF("\u0000");
        System.out.println("writeUTF U+0000 " + hex(zero.toByteArray()));
        // A character beyond 16 bits: its two surrogates, three bytes each, and back.
        ByteArrayOutputStream pair = new ByteArrayOutputStream();
        new DataOutputStream(pair).writeUTF("\ud83d\ude00\u05d0\u4e2d");
        String back = new DataInputStream(new ByteArrayInputStream(pair.toByteArray())).readUTF();
        System.out.println("writeUTF U+1F600 alef zhong " + hex(pair.toByteArray()) + ", read back "
                + Integer.toHexString(back.charAt(0)) + " " + Integer.toHexString(back.charAt(1)) + " length "
                + back.length());
        StringBuffer big = new StringBuffer();
        for (int i = 0; i < 21846; i++) {
            big.append('\u20ac');
        }
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        try {
            new DataOutputStream(sink).writeUTF(big.toString());
            System.out.println("writeUTF of 65538 bytes accepted");
        } catch (IOException e) {
            System.out.println("writeUTF of 65538 bytes throws " + e.getClass().getName() + ", wrote " + sink.size());
        }
        big.setLength(21845);
        new DataOutputStream(sink).writeUTF(big.toString());
        System.out.println("writeUTF of 65535 bytes wrote " + sink.size());
    }
}

import java.io.IOException;
import java.io.InterruptedIOException;

import javax.microedition.io.Connector;
import javax.wireless.messaging.BinaryMessage;
import javax.wireless.messaging.Message;
import javax.wireless.messaging.MessageConnection;
import javax.wireless.messaging.MessageListener;
import javax.wireless.messaging.TextMessage;

import com.mivo.sms.GsmAlphabet;
import com.mivo.sms.SmsProbe;
import com.mivo.sms.Ucs2;

/** The codecs, addresses, message classes, segment counts and deliveries of the "sms" scheme. */
public class SmsChecks {
    public static void main(String[] args) throws Exception {
        gsm();
        ucs2();
        names();
        addresses();
        segments();
        counts();
        deliveries();
        datagrams();
    }

    /** WAP datagrams sent: the outbox file each becomes, and the refusals before any is written. */
    static void datagrams() throws Exception {
        byte[] big = new byte[300];  // more than one SMS holds: a datagram is never cut
        for (int i = 0; i < big.length; i++) {
            big[i] = (byte) i;
        }
        com.mivo.sms.NativeSms.sendDatagram("+15550003", 2948, 9200, new byte[] {1, 2, (byte) 0xff});
        com.mivo.sms.NativeSms.sendDatagram("5550004", 80, -1, big);
        Object[][] refused = {{null, new Integer(1), new byte[1]}, {"+1", new Integer(1), null},
            {"12a", new Integer(1), new byte[1]}, {"+", new Integer(1), new byte[1]},
            {"1", new Integer(65536), new byte[1]}, {"1", new Integer(-1), new byte[1]},
            {"1", new Integer(1), new byte[1025]}};
        for (int i = 0; i < refused.length; i++) {
            try {
                com.mivo.sms.NativeSms.sendDatagram((String) refused[i][0], ((Integer) refused[i][1]).intValue(), 0,
                    (byte[]) refused[i][2]);
                System.out.println("datagram refused " + i + ": sent");
            } catch (IllegalArgumentException e) {
                System.out.println("datagram refused " + i + ": " + e.getMessage());
            }
        }
        // The spool is the system's (file connections never reach it): read through the file layer.
        String outbox = "/sms/outbox/";
        java.util.Vector paths = com.mivo.io.NativeFile.listDirectory(outbox, true);
        for (int i = 0; i < paths.size(); i++) {
            String name = ((String) paths.elementAt(i)).substring(outbox.length());
            if (name.startsWith(".")) {
                continue;  // a file still being written
            }
            java.io.InputStream in = com.mivo.io.NativeFile.openForRead(outbox + name);
            StringBuffer text = new StringBuffer();
            for (int c; (c = in.read()) >= 0;) {
                text.append((char) c);
            }
            in.close();
            String t = text.toString();
            int time = t.indexOf("time: ");
            System.out.println("outbox " + name + ": " + (time >= 0 ? t.substring(0, time) : t).replace('\n', '|'));
        }
    }

    static String hex(int v, int digits) {
        String s = Integer.toHexString(v);
        while (s.length() < digits) {
            s = "0" + s;
        }
        return s;
    }

    static String hex(byte[] b, int n) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < n; i++) {
            sb.append(hex(b[i] & 0xff, 2));
        }
        return sb.toString();
    }

    static void gsm() {
        // Every code decodes to one character that encodes back to that code.
        int roundTrips = 0;
        for (int row = 0; row < 16; row++) {
            StringBuffer line = new StringBuffer("gsm " + hex(row * 8, 2) + ":");
            for (int code = row * 8; code < row * 8 + 8; code++) {
                if (code == 27) {
                    line.append(" ----");
                    continue;
                }
                String c = GsmAlphabet.decode(new byte[] { (byte) code }, 0, 1);
                byte[] back = new byte[2];
                if (c.length() == 1 && GsmAlphabet.encode(c, back) == 1 && back[0] == code) {
                    roundTrips++;
                }
                line.append(" ").append(hex(c.charAt(0), 4));
            }
            System.out.println(line.toString());
        }
        System.out.println("gsm round trips: " + roundTrips);
        String ext = "^{}\\[~]|\u20ac";
        byte[] b = new byte[32];
        int n = GsmAlphabet.encode(ext, b);
        System.out.println("gsm extensions: " + n + " " + hex(b, n) + " back " + GsmAlphabet.decode(b, 0, n).equals(ext));
        System.out.println("gsm escape unknown, lone: [" + GsmAlphabet.decode(new byte[] { 27, 1, 65, 27 }, 0, 4) + "]");
        System.out.println("gsm no code: " + GsmAlphabet.encode("a\u00e7", null) + " " + GsmAlphabet.encode("\u4e2d", null)
            + " " + GsmAlphabet.encode("\u001b", null) + " `" + GsmAlphabet.encode("`", null));
        System.out.println("gsm $ and currency: " + GsmAlphabet.encode("$", b) + " " + b[0] + " " + GsmAlphabet.encode("\u00a4", b) + " " + b[0]);
    }

    static void ucs2() {
        byte[] b = Ucs2.encode("A\u00e9\u4e2d");
        System.out.println("ucs2: " + hex(b, b.length) + " back " + Ucs2.decode(b, 0, b.length).equals("A\u00e9\u4e2d")
            + " odd " + Ucs2.decode(b, 0, 5).length());
    }

    static String open(String name, int mode) {
        try {
            MessageConnection c = (MessageConnection) Connector.open(name, mode);
            String a = SmsProbe.address(c.newMessage(MessageConnection.TEXT_MESSAGE));
            c.close();
            return "opened, messages to " + a;
        } catch (Exception e) {
            return e.toString();
        }
    }

    static void names() throws IOException {
        String digits32 = "12345678901234567890123456789012";
        String[] names = {
            "sms://+" + digits32, "sms://" + digits32 + "3", "sms://+", "sms://", "sms:/", "sms://12:5000",
            "sms://12:", "sms://12:x", "sms://12:70000", "sms://1:2", "sms://a1", "sms://:6000", "sms://:2948",
            "sms://:49999", "sms://:70000", "sms://:", "sms://:-1", "sms://:65535" };
        for (int i = 0; i < names.length; i++) {
            System.out.println(names[i] + " -> " + open(names[i], Connector.READ_WRITE));
        }
        System.out.println("read only client -> " + open("sms://123", Connector.READ));
        System.out.println("read only server -> " + open("sms://:6000", Connector.READ));
        MessageConnection server = (MessageConnection) Connector.open("sms://:6000");
        System.out.println("port held twice -> " + open("sms://:6000", Connector.READ_WRITE));
        MessageConnection client = (MessageConnection) Connector.open("sms://5550000");
        try {
            client.receive();
        } catch (IOException e) {
            System.out.println("receive on a client: " + e);
        }
        try {
            client.setMessageListener(null);
        } catch (IOException e) {
            System.out.println("listener on a client: " + e);
        }
        try {
            client.newMessage("multipart");
        } catch (IllegalArgumentException e) {
            System.out.println("newMessage multipart: " + e);
        }
        Message m = client.newMessage(MessageConnection.BINARY_MESSAGE, "sms://1:9200");
        try {
            client.send(m);
        } catch (SecurityException e) {
            System.out.println("send to 9200: " + e);
        }
        m.setAddress("sms://:5000");
        try {
            client.send(m);
        } catch (IllegalArgumentException e) {
            System.out.println("send without number: " + e);
        }
        try {
            client.send(null);
        } catch (NullPointerException e) {
            System.out.println("send null: " + e);
        }
        client.close();
        client.close();
        try {
            client.send(client.newMessage(MessageConnection.TEXT_MESSAGE));
        } catch (IOException e) {
            System.out.println("send after close: " + e);
        }
        server.close();
        System.out.println("port free again -> " + open("sms://:6000", Connector.READ_WRITE));
        // Not an InputConnection: refused, and the connection is closed again (its port is free).
        try {
            Connector.openInputStream("sms://:6002");
        } catch (IllegalArgumentException e) {
            System.out.println("openInputStream: " + e);
        }
        System.out.println("port after openInputStream -> " + open("sms://:6002", Connector.READ_WRITE));
    }

    static void addresses() {
        String[] a = {
            "sms://+12345:0", "SMS://+12345:65535", "sms://+12345", "sms://:5000", "sms://+12345:70000",
            "sms://12:", "sms://:x", "http://12", "sms://", "sms://12a", "sms://1:2:3" };
        for (int i = 0; i < a.length; i++) {
            System.out.println("address " + a[i] + " -> " + SmsProbe.parse(a[i]));
        }
    }

    static void segments() {
        System.out.println("segments 1,2,3 of 3: " + SmsProbe.segments(3, new int[] { 1, 2 }));
        System.out.println("segments 0 of 3: " + SmsProbe.segments(3, new int[] { 0, 1, 2 }));
        System.out.println("segments 4 of 3: " + SmsProbe.segments(3, new int[] { 1, 4 }));
        System.out.println("segments 1,1 of 3: " + SmsProbe.segments(3, new int[] { 1, 1 }));
    }

    static String repeat(char c, int n) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < n; i++) {
            sb.append(c);
        }
        return sb.toString();
    }

    static void counts() throws IOException {
        MessageConnection c = (MessageConnection) Connector.open("sms://+15550001");
        Object[][] cases = {
            { "", null }, { repeat('a', 160), null }, { repeat('a', 161), null }, { repeat('{', 80), null },
            { repeat('a', 151) + "{" + repeat('b', 151), null }, { repeat('\u4e2d', 70), null }, { repeat('\u4e2d', 71), null },
            { repeat('a', 152), "sms://1:80" }, { repeat('a', 153), "sms://1:80" }, { new byte[140], null },
            { new byte[141], null }, { new byte[133], "sms://1:80" }, { new byte[140], "sms://1:80" },
            { new byte[255 * 133], null }, { new byte[255 * 133 + 1], null }, { repeat('a', 10), "sms://bad" } };
        for (int i = 0; i < cases.length; i++) {
            Message m;
            String what;
            if (cases[i][0] instanceof String) {
                String text = (String) cases[i][0];
                m = c.newMessage(MessageConnection.TEXT_MESSAGE);
                ((TextMessage) m).setPayloadText(text);
                what = "text of " + text.length() + (text.length() > 0 ? " starting " + hex(text.charAt(0), 4) : "");
            } else {
                byte[] data = (byte[]) cases[i][0];
                m = c.newMessage(MessageConnection.BINARY_MESSAGE);
                ((BinaryMessage) m).setPayloadData(data);
                what = "bytes " + data.length;
            }
            if (cases[i][1] != null) {
                m.setAddress((String) cases[i][1]);
                what += " to " + cases[i][1];
            }
            System.out.println("segments of " + what + ": " + c.numberOfSegments(m));
        }
        System.out.println("segments of null: " + c.numberOfSegments(null));
        c.close();
    }

    static void deliveries() throws Exception {
        final MessageConnection c = (MessageConnection) Connector.open("sms://:6001");
        byte[] abc = { 'a', 'b', 'c' };
        // Three segments out of order, interleaved with another sender's message of the same
        // reference, and a repeated segment.
        SmsProbe.deliver(c, SmsProbe.segment("+1", 6001, 7, 3, 3, 0, new byte[] { 'C' }));
        SmsProbe.deliver(c, SmsProbe.segment("+1", 6001, 7, 3, 1, 0, new byte[] { 'A' }));
        SmsProbe.deliver(c, SmsProbe.segment("+2", 6001, 7, 2, 2, 1, new byte[] { 2 }));
        SmsProbe.deliver(c, SmsProbe.segment("+1", 6001, 7, 3, 1, 0, new byte[] { 'X' }));
        SmsProbe.deliver(c, SmsProbe.segment("+1", 6001, 7, 3, 2, 0, new byte[] { 'B' }));
        SmsProbe.deliver(c, SmsProbe.segment("+2", 6001, 7, 2, 1, 1, new byte[] { 1 }));
        print(c.receive());
        print(c.receive());
        // Seventeen unfinished long messages: the oldest is given up, the newest still completes.
        for (int ref = 100; ref < 117; ref++) {
            SmsProbe.deliver(c, SmsProbe.segment("+5", 6001, ref, 2, 1, 1, new byte[] { (byte) ref }));
        }
        SmsProbe.deliver(c, SmsProbe.segment("+5", 6001, 116, 2, 2, 1, new byte[] { 0 }));
        SmsProbe.deliver(c, SmsProbe.segment("+5", 6001, 101, 2, 2, 1, new byte[] { 0 }));
        SmsProbe.deliver(c, SmsProbe.segment("+5", 6001, 100, 2, 2, 1, new byte[] { 0 }));
        print(c.receive());
        print(c.receive());
        // (100's second segment starts a message of its own: the next one received is the
        // first of the twenty.)
        // Twenty single messages while none is read: all kept, in order.
        for (int i = 0; i < 20; i++) {
            SmsProbe.deliver(c, SmsProbe.segment("+3", 6001, -1, 1, 1, 1, new byte[] { (byte) i }));
        }
        StringBuffer order = new StringBuffer("twenty:");
        for (int i = 0; i < 20; i++) {
            order.append(" ").append(((BinaryMessage) c.receive()).getPayloadData()[0]);
        }
        System.out.println(order.toString());
        // A listener hears of the messages already waiting, then of each new one; one that throws
        // does not stop the next.
        SmsProbe.deliver(c, SmsProbe.segment("+4", 6001, -1, 1, 1, 2, Ucs2.encode("\u4e2d")));
        final int[] heard = new int[1];
        c.setMessageListener(new MessageListener() {
            public void notifyIncomingMessage(MessageConnection conn) {
                heard[0]++;
                if (conn == c && heard[0] == 2) {
                    throw new RuntimeException("listener fault");
                }
            }
        });
        SmsProbe.deliver(c, SmsProbe.segment("+4", 6001, -1, 1, 1, 0, abc));
        SmsProbe.deliver(c, SmsProbe.segment("+4", 6001, -1, 1, 1, 0, abc));
        System.out.println("listener heard " + heard[0]);
        c.setMessageListener(null);
        print(c.receive());
        print(c.receive());
        c.receive();
        // A close wakes a blocked receive.
        Thread closer = new Thread() {
            public void run() {
                try {
                    Thread.sleep(200);
                    c.close();
                } catch (Exception e) {
                    System.out.println("closer: " + e);
                }
            }
        };
        closer.start();
        try {
            c.receive();
        } catch (InterruptedIOException e) {
            System.out.println("receive ended by close: " + e);
        }
        try {
            c.setMessageListener(null);
        } catch (IOException e) {
            System.out.println("listener after close: " + e);
        }
    }

    static String escaped(String s) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c >= ' ' && c < 127) {
                sb.append(c);
            } else {
                sb.append("\\u").append(hex(c, 4));
            }
        }
        return sb.toString();
    }

    static void print(Message m) {
        String what = m instanceof TextMessage ? "text " + escaped(((TextMessage) m).getPayloadText())
            : "bytes " + hex(((BinaryMessage) m).getPayloadData(), ((BinaryMessage) m).getPayloadData().length);
        System.out.println("received from " + m.getAddress() + " at " + m.getTimestamp().getTime() + ": " + what);
    }
}

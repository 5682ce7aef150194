import javax.microedition.io.Connection;
import javax.microedition.io.Connector;
import javax.wireless.messaging.BinaryMessage;
import javax.wireless.messaging.MessageConnection;
import javax.wireless.messaging.TextMessage;

/**
 * Connection names and messages a hostile MIDlet hands the Connector: names of 10 KB, ports past
 * 32 bits or below 0, empty and odd hosts, schemes no phone has; text messages with broken
 * surrogate pairs and binary messages at the segment limit and one byte past it. Each prints the
 * connection's class or the exception's class; a hang or a VM that dies fails the expectation.
 */
public class IoHostile extends HostileCases {

    static String opened(Connection c) throws Exception {
        String name = c.getClass().getName();
        c.close();
        return "opened " + name.substring(name.lastIndexOf('.') + 1);
    }

    public static void main(String[] args) {
        String[][] names = {
            {"socket port 2^32+80", "socket://127.0.0.1:4294967376"},
            {"socket port -1", "socket://127.0.0.1:-1"},
            {"socket port of 10 KB of digits", "socket://127.0.0.1:" + repeat("9", 10240)},
            {"socket empty host", "socket://:"},
            {"socket host of 10 KB", "socket://" + repeat("a", 10240) + ":1"},
            {"socket host of 300 labels", "socket://" + repeat("a.", 300) + "b:1"},
            {"socket host [", "socket://[:1"},
            {"socket host with NUL", "socket://a\u0000b:1"},
            {"http of 10 KB path", "http://127.0.0.1:1/" + repeat("x", 10240)},
            {"http empty host", "http:///x"},
            {"http port 2^31", "http://h:2147483648/"},
            {"https port -443", "https://h:-443/"},
            {"scheme of 10 KB", repeat("a", 10240) + "://x"},
            {"scheme datagram", "datagram://127.0.0.1:9"},
            {"scheme comm", "comm:0;baudrate=-1"},
            {"scheme with NUL", "so\u0000cket://x:1"},
            {"sms port 65536", "sms://+123:65536"},
            {"sms port -5", "sms://:-5"},
            {"sms number of 10 KB", "sms://+" + repeat("1", 10240)},
            {"sms empty", "sms://"},
            {"file of 10 KB", "file:///Root/" + repeat("x", 10240)},
            {"file host of 10 KB", "file://" + repeat("h", 10240) + "/Root/x"},
        };
        for (int i = 0; i < names.length; i++) {
            final String url = names[i][1];
            check(names[i][0], new Case() {
                public Object run() throws Exception {
                    return opened(Connector.open(url));
                }
            });
        }
        messages();
        System.out.println("done");
    }

    static void messages() {
        final String[][] texts = {
            {"text with a lone high surrogate", "a\ud800b"},
            {"text with a lone low surrogate", "\udc00"},
            {"text ending in a high surrogate", repeat("x", 66) + "\ud83d"},
            {"text of pairs across a segment end", repeat("\ud83d\ude00", 200)},
        };
        for (int i = 0; i < texts.length; i++) {
            final String text = texts[i][1];
            check(texts[i][0], new Case() {
                public Object run() throws Exception {
                    MessageConnection c = (MessageConnection) Connector.open("sms://+15550100");
                    try {
                        TextMessage m = (TextMessage) c.newMessage(MessageConnection.TEXT_MESSAGE);
                        m.setPayloadText(text);
                        int segments = c.numberOfSegments(m);
                        c.send(m);
                        return "sent in " + segments;
                    } finally {
                        c.close();
                    }
                }
            });
        }
        final int[] sizes = {127 * 255, 127 * 255 + 1};
        for (int i = 0; i < sizes.length; i++) {
            final int size = sizes[i];
            check("binary of " + size + " bytes", new Case() {
                public Object run() throws Exception {
                    MessageConnection c = (MessageConnection) Connector.open("sms://+15550100:5000");
                    try {
                        BinaryMessage m = (BinaryMessage) c.newMessage(MessageConnection.BINARY_MESSAGE);
                        m.setPayloadData(new byte[size]);
                        int segments = c.numberOfSegments(m);
                        c.send(m);
                        return "sent in " + segments;
                    } finally {
                        c.close();
                    }
                }
            });
        }
    }
}

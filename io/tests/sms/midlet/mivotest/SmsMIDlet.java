package mivotest;

import javax.microedition.io.Connector;
import javax.microedition.midlet.MIDlet;
import javax.wireless.messaging.BinaryMessage;
import javax.wireless.messaging.Message;
import javax.wireless.messaging.MessageConnection;
import javax.wireless.messaging.MessageListener;
import javax.wireless.messaging.TextMessage;

/**
 * Talks to the message centre with sms_check.py: sends messages whose outbox files the check
 * reads, and after each "ready ..." line receives what the check drops into the inbox.
 */
public class SmsMIDlet extends MIDlet implements MessageListener, Runnable {
    private MessageConnection server;
    private int heard;

    protected void startApp() {
        new Thread(this).start();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void run() {
        try {
            script();
        } catch (Throwable t) {
            System.out.println("failed: " + t);
        }
        notifyDestroyed();
    }

    private void script() throws Exception {
        System.out.println("smsc " + System.getProperty("wireless.messaging.sms.smsc"));
        MessageConnection client = (MessageConnection) Connector.open("sms://+15550001:5000");
        TextMessage text = (TextMessage) client.newMessage(MessageConnection.TEXT_MESSAGE);
        text.setPayloadText("Hello {mivo} \u20ac5");
        client.send(text);
        BinaryMessage binary = (BinaryMessage) client.newMessage(MessageConnection.BINARY_MESSAGE);
        byte[] data = new byte[140];
        for (int i = 0; i < data.length; i++) {
            data[i] = (byte) i;
        }
        binary.setPayloadData(data);
        System.out.println("binary segments " + client.numberOfSegments(binary));
        client.send(binary);
        client.close();
        MessageConnection plain = (MessageConnection) Connector.open("sms://+15550002");
        text = (TextMessage) plain.newMessage(MessageConnection.TEXT_MESSAGE);
        text.setPayloadText("\u4e2d\u6587 ok");
        plain.send(text);
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < 161; i++) {
            sb.append((char) ('a' + i % 26));
        }
        text.setPayloadText(sb.toString());
        System.out.println("long text segments " + plain.numberOfSegments(text));
        plain.send(text);
        plain.close();
        System.out.println("sent");

        server = (MessageConnection) Connector.open("sms://:5001");
        MessageConnection control = (MessageConnection) Connector.open("sms://:5002");
        System.out.println("ready blocking");
        print(server.receive());
        print(server.receive());

        server.setMessageListener(this);
        System.out.println("ready listener");
        synchronized (this) {
            while (heard == 0) {
                wait();
            }
        }
        print(server.receive());
        server.setMessageListener(null);

        System.out.println("ready flood");
        control.receive();
        StringBuffer order = new StringBuffer("flood:");
        for (int i = 0; i < 20; i++) {
            order.append(' ').append(((TextMessage) server.receive()).getPayloadText());
        }
        System.out.println(order.toString());

        System.out.println("ready malformed");
        control.receive();
        print(server.receive());
        print(server.receive());

        // An SMS and then a WAP datagram arrive for a port nobody has opened yet: once it opens,
        // the datagram comes first. (A port never opened, so no receiver of an earlier
        // connection can have taken either message while it was being closed.)
        server.close();
        System.out.println("ready wap");
        control.receive();
        server = (MessageConnection) Connector.open("sms://:5004");
        print(server.receive());
        print(server.receive());
        control.close();
        server.close();
        System.out.println("done");
    }

    public void notifyIncomingMessage(MessageConnection c) {
        synchronized (this) {
            heard++;
            notifyAll();
        }
    }

    private static void print(Message m) {
        String what;
        if (m instanceof TextMessage) {
            String text = ((TextMessage) m).getPayloadText();
            StringBuffer sb = new StringBuffer("text \"");
            for (int i = 0; i < text.length(); i++) {
                char c = text.charAt(i);
                if (c >= ' ' && c < 127) {
                    sb.append(c);
                } else {
                    sb.append("\\u").append(Integer.toHexString(c));
                }
            }
            what = sb.append('"').toString();
        } else {
            byte[] b = ((BinaryMessage) m).getPayloadData();
            StringBuffer sb = new StringBuffer("bytes");
            for (int i = 0; i < b.length; i++) {
                sb.append(' ').append(b[i] & 0xff);
            }
            what = sb.toString();
        }
        System.out.println("received from " + m.getAddress() + ": " + what);
    }
}

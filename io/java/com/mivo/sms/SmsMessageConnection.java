package com.mivo.sms;

import java.io.IOException;
import java.io.InterruptedIOException;
import java.util.Date;
import java.util.Vector;

import javax.microedition.io.Connection;
import javax.wireless.messaging.BinaryMessage;
import javax.wireless.messaging.Message;
import javax.wireless.messaging.MessageConnection;
import javax.wireless.messaging.MessageListener;
import javax.wireless.messaging.TextMessage;

import com.mivo.net.NetResult;
import com.mivo.net.ProtocolHandler;
import com.mivo.net.SuiteAccess;
import com.mivo.push.PushService;
import com.mivo.vm.AsyncNative;

/**
 * The MessageConnection of "sms:" names. A client ("//number[:port]") sends to one number; a
 * server ("//:port") owns the port, receives the messages sent to it and can send too.
 * Received messages wait in order, as many as arrive, until they are received; each one's inbox
 * files stay in the inbox until then (deleted as receive hands the message over), so a kill of
 * the VM loses none and the next run receives them.
 */
public final class SmsMessageConnection implements MessageConnection, ProtocolHandler {
    // Ports of the phone's own services: no server may own them and nothing is sent to them.
    private static final int[] RESERVED_PORTS = {
        2805, 2923, 2948, 2949, 5502, 5503, 5508, 5511, 5512, 9200, 9201, 9202, 9203, 9207, 49996, 49999 };

    private static final String SEND_PERMISSION = "javax.wireless.messaging.sms.send";
    private static final String RECEIVE_PERMISSION = "javax.wireless.messaging.sms.receive";
    private static final int RECEIVE_WAIT_MS = 60000;
    // Long messages being put together at once; a segment that never comes must not let the
    // others pile up: past this, the oldest unfinished one is given up.
    private static final int MAX_PARTIAL = 16;

    private String number;
    private int port = -1;
    private boolean open;
    private boolean server;

    private final Vector received = new Vector();  // whole messages, oldest first; the lock of receive
    private final Vector partial = new Vector();   // SmsMultipartMessage still missing segments
    private MessageListener listener;

    public Connection openConnection(String name, int mode, boolean timeouts) throws IOException {
        open(name, mode);
        return this;
    }

    private void open(String name, int mode) throws IOException {
        if (name.length() < 3 || !name.startsWith("//")) {
            throw new IllegalArgumentException();
        }
        if (name.startsWith("//:")) {
            int p = SmsMessage.decimal(name.substring(3));
            if (p < 0 || p > 65535) {
                throw new IllegalArgumentException();
            }
            if (isReserved(p)) {
                throw new SecurityException("Illegal SMS destination");
            }
            if (PushService.smsPortHeldByAnother(p)) {
                throw new IOException(name);
            }
            port = p;
            // Open before the port is: the receiver may take a message for the port and hand it
            // over before register returns (a message waiting in the inbox, or one arriving the
            // moment the port opens), and a connection not yet open would drop it.
            server = true;
            open = true;
            if (!SmsReceiver.register(port, this)) {
                open = false;
                server = false;
                throw new IOException(name);
            }
        } else {
            String n = name.substring(2);
            int colon = name.indexOf(':');
            if (colon >= 3) {
                n = name.substring(2, colon);
                int p = SmsMessage.decimal(name.substring(colon + 1));
                if (p < 0 || p > 65535) {
                    throw new IllegalArgumentException();
                }
                port = p;
            } else if (colon >= 0) {
                throw new IllegalArgumentException();
            }
            if (!SmsMessage.isValidNumber(n)) {
                throw new IllegalArgumentException();
            }
            if (mode == 1) {
                throw new IllegalArgumentException("Cannot only read");
            }
            number = n;
        }
        open = true;
    }

    private static boolean isReserved(int p) {
        for (int i = 0; i < RESERVED_PORTS.length; i++) {
            if (RESERVED_PORTS[i] == p) {
                return true;
            }
        }
        return false;
    }

    public Message newMessage(String type) {
        String address = null;
        if (number != null) {
            address = port == -1 ? "sms://" + number : "sms://" + number + ":" + port;
        }
        return newMessage(type, address);
    }

    public Message newMessage(String type, String address) {
        if (TEXT_MESSAGE.equals(type)) {
            return new SmsTextMessage(address);
        }
        if (BINARY_MESSAGE.equals(type)) {
            return new SmsBinaryMessage(address);
        }
        throw new IllegalArgumentException();
    }

    public void send(Message msg) throws IOException, InterruptedIOException {
        if (!open) {
            throw new IOException();
        }
        if (msg == null) {
            throw new NullPointerException();
        }
        if (!(msg instanceof SmsMessage)) {
            throw new IllegalArgumentException();
        }
        SmsMessage m = (SmsMessage) msg;
        m.timestamp = new Date();
        m.parseAddress();
        if (m.number == null) {
            throw new IllegalArgumentException();
        }
        int coding = codingOf(m);
        byte[] payload = payloadOf(m, coding);
        if (m.port != -1 && isReserved(m.port)) {
            throw new SecurityException("Illegal SMS destination");
        }
        SuiteAccess.checkPermission(SEND_PERMISSION, m.number);
        int r = 0;
        synchronized (this) {
            while (AsyncNative.step()) {
                r = NativeSms.send(m.number, server ? port : -1, m.port, coding, payload);
            }
        }
        NetResult.raiseForResult(r);
    }

    // GSM 7-bit when every character has a code, else UCS-2; binary messages 8-bit.
    private static int codingOf(SmsMessage m) {
        if (m instanceof BinaryMessage) {
            return SmsMultipartMessage.EIGHT_BIT;
        }
        String text = textOf(m);
        return GsmAlphabet.encode(text, null) < 0 ? SmsMultipartMessage.UCS2 : SmsMultipartMessage.GSM7;
    }

    private static String textOf(SmsMessage m) {
        String text = ((TextMessage) m).getPayloadText();
        return text == null ? "" : text;
    }

    private static byte[] payloadOf(SmsMessage m, int coding) {
        if (coding == SmsMultipartMessage.EIGHT_BIT) {
            byte[] data = ((BinaryMessage) m).getPayloadData();
            return data == null ? new byte[0] : data;
        }
        String text = textOf(m);
        if (coding == SmsMultipartMessage.UCS2) {
            return Ucs2.encode(text);
        }
        byte[] septets = new byte[GsmAlphabet.encode(text, null)];
        GsmAlphabet.encode(text, septets);
        return septets;
    }

    public Message receive() throws IOException, InterruptedIOException {
        if (!open || !server) {
            throw new IOException();
        }
        SuiteAccess.checkPermission(RECEIVE_PERMISSION, "sms://:" + port);
        synchronized (received) {
            while (received.isEmpty()) {
                if (!open) {
                    throw new InterruptedIOException();
                }
                try {
                    received.wait(RECEIVE_WAIT_MS);
                } catch (InterruptedException e) {
                    throw new InterruptedIOException();
                }
            }
            SmsMessage m = (SmsMessage) received.elementAt(0);
            received.removeElementAt(0);
            // The application has the message now: its inbox files go.
            m.source.finish(NativeSms.RECEIVED);
            m.source = null;
            return m;
        }
    }

    public void setMessageListener(MessageListener l) throws IOException {
        if (!open || !server) {
            throw new IOException();
        }
        int waiting;
        synchronized (received) {
            listener = l;
            waiting = received.size();
        }
        for (int i = 0; i < waiting && l != null; i++) {
            notifyListener(l);
        }
    }

    public int numberOfSegments(Message msg) {
        if (!(msg instanceof SmsMessage)) {
            return 0;
        }
        SmsMessage m = (SmsMessage) msg;
        try {
            m.parseAddress();
        } catch (IllegalArgumentException e) {
            return 0;
        }
        int coding = codingOf(m);
        int n = NativeSms.segmentCount(coding, m.port != -1, payloadOf(m, coding));
        return n < 0 ? 0 : n;
    }

    public void close() throws IOException {
        if (!open) {
            return;
        }
        synchronized (received) {
            open = false;
            received.notifyAll();
        }
        if (server) {
            SmsReceiver.unregister(port);
            // Messages the application did not receive stay in the inbox for the port's next owner.
            synchronized (received) {
                for (int i = 0; i < received.size(); i++) {
                    ((SmsMessage) received.elementAt(i)).source.finish(NativeSms.GIVEN_BACK);
                }
                received.removeAllElements();
            }
            for (int i = 0; i < partial.size(); i++) {
                ((SmsMultipartMessage) partial.elementAt(i)).finish(NativeSms.GIVEN_BACK);
            }
            partial.removeAllElements();
        }
    }

    /** From the receiver: one segment of a message for this connection's port. */
    void deliver(SmsMultipartMessage segment) {
        SmsMultipartMessage whole = segment;
        if (segment.reference != -1) {
            whole = null;
            for (int i = 0; i < partial.size(); i++) {
                SmsMultipartMessage p = (SmsMultipartMessage) partial.elementAt(i);
                if (p.sameMessage(segment)) {
                    p.merge(segment);
                    whole = p;
                    break;
                }
            }
            if (whole == null) {
                if (partial.size() >= MAX_PARTIAL) {
                    // Given up: its files are set aside (given back, they would be taken again).
                    ((SmsMultipartMessage) partial.elementAt(0)).finish(NativeSms.SET_ASIDE);
                    partial.removeElementAt(0);
                }
                partial.addElement(segment);
                whole = segment;
            }
            if (!whole.isComplete()) {
                return;
            }
            partial.removeElement(whole);
        }
        if (!whole.isComplete() || whole.isBad()) {
            whole.finish(NativeSms.SET_ASIDE);
            return;
        }
        MessageListener l;
        synchronized (received) {
            if (!open) {
                whole.finish(NativeSms.GIVEN_BACK);
                return;
            }
            received.addElement(whole.toMessage());
            received.notifyAll();
            l = listener;
        }
        if (l != null) {
            notifyListener(l);
        }
    }

    // A listener that throws does not stop the deliveries to come.
    private void notifyListener(MessageListener l) {
        try {
            l.notifyIncomingMessage(this);
        } catch (Throwable t) {
            // the listener's own fault
        }
    }
}

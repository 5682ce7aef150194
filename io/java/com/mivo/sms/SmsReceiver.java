package com.mivo.sms;

import java.util.Hashtable;

import com.mivo.vm.AsyncNative;

/**
 * The one thread that receives SMS for every open server port and hands each segment to the
 * connection that holds its port. It runs while some port is open. A segment's inbox file stays
 * in the inbox until its message is finished (SmsMultipartMessage.finish): a kill loses nothing
 * the application has not received.
 */
final class SmsReceiver implements Runnable {
    private static final Hashtable PORTS = new Hashtable();
    private static Thread thread;

    private SmsReceiver() {
    }

    /** Opens the port for the connection; false when it is open already. */
    static boolean register(int port, SmsMessageConnection c) {
        synchronized (PORTS) {
            // The connection is known before the port opens: a message the receiver takes for
            // the port at once must find it (else it would be taken and dropped).
            Integer key = new Integer(port);
            if (PORTS.containsKey(key)) {
                return false;
            }
            PORTS.put(key, c);
            if (NativeSms.openPort(port) != 0) {
                PORTS.remove(key);
                return false;
            }
            if (thread == null) {
                thread = new Thread(new SmsReceiver());
                thread.start();
            }
            return true;
        }
    }

    static void unregister(int port) {
        synchronized (PORTS) {
            NativeSms.closePort(port);
            PORTS.remove(new Integer(port));
        }
    }

    public void run() {
        int[] info = new int[NativeSms.INFO_SLOTS];
        char[] sender = new char[NativeSms.MAX_SENDER];
        byte[] data = new byte[NativeSms.MAX_DATA];
        int ticket = 0;
        while (true) {
            synchronized (PORTS) {
                if (PORTS.isEmpty()) {
                    thread = null;
                    return;
                }
            }
            try {
                int n = -1;
                while (AsyncNative.step()) {
                    n = NativeSms.receive(info, sender, data);
                }
                if (n >= 0) {
                    ticket = info[NativeSms.TICKET];
                    Object c = PORTS.get(new Integer(info[NativeSms.DESTINATION_PORT]));
                    if (c != null) {
                        ((SmsMessageConnection) c).deliver(segment(info, sender, data, n));
                    } else {
                        NativeSms.finishTaken(ticket, NativeSms.GIVEN_BACK);
                    }
                    ticket = 0;
                }
            } catch (Throwable t) {
                // One message that could not be handed over (memory ran out) must not end the
                // receiving of every port; its file stays in the inbox.
                NativeSms.finishTaken(ticket, NativeSms.GIVEN_BACK);
                ticket = 0;
            }
        }
    }

    private static SmsMultipartMessage segment(int[] info, char[] sender, byte[] data, int n) {
        int coding = info[NativeSms.CODING];
        SmsMultipartMessage m = new SmsMultipartMessage(info[NativeSms.REFERENCE], info[NativeSms.COUNT],
            coding == SmsMultipartMessage.GSM7 || coding == SmsMultipartMessage.UCS2 ? coding : SmsMultipartMessage.EIGHT_BIT);
        m.sender = new String(sender, 0, info[NativeSms.SENDER_LENGTH]);
        m.sourcePort = info[NativeSms.SOURCE_PORT];
        m.destinationPort = info[NativeSms.DESTINATION_PORT];
        m.timestamp = (long) info[NativeSms.TIME_HIGH] << 32 | (info[NativeSms.TIME_LOW] & 0xffffffffL);
        byte[] bytes = new byte[n];
        System.arraycopy(data, 0, bytes, 0, n);
        m.putSegment(info[NativeSms.NUMBER], bytes);
        m.addTicket(info[NativeSms.TICKET]);
        return m;
    }
}

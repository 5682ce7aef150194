package com.mivo.sms;

import java.io.IOException;

import com.mivo.vm.AsyncNative;

/**
 * The messaging layer's natives (io/natives.def) over the spool message centre. Codings: 0 GSM
 * 7-bit (a septet per byte), 1 8-bit, 2 UCS-2 (low byte first).
 */
public final class NativeSms {
    /** Slots of the record receive fills. */
    static final int SOURCE_PORT = 0;
    static final int DESTINATION_PORT = 1;
    static final int CODING = 2;
    static final int REFERENCE = 3;
    static final int COUNT = 4;
    static final int NUMBER = 5;
    static final int TIME_LOW = 6;
    static final int TIME_HIGH = 7;
    static final int SENDER_LENGTH = 8;
    static final int TICKET = 9;
    static final int INFO_SLOTS = 10;

    /** What became of a taken message (finishTaken). */
    static final int GIVEN_BACK = 0;
    static final int RECEIVED = 1;
    static final int SET_ASIDE = 2;

    static final int MAX_SENDER = 256;
    /** The largest user data receive hands over: a WAP datagram (an SMS is at most 160). */
    static final int MAX_DATA = 1024;
    public static final int MAX_DATAGRAM = 1024;

    private NativeSms() {
    }

    static native int send(String number, int sourcePort, int destinationPort, int coding, byte[] payload);

    static native int segmentCount(int coding, boolean withPort, byte[] payload);

    private static native int sendWdp(String number, int destinationPort, int sourcePort, byte[] data);

    /**
     * Sends the data to the number (digits with an optional leading '+') as one WAP datagram
     * from the source port to the destination port. A datagram received for a port reaches its
     * server connection as a binary message, before any SMS waiting for the port.
     */
    public static void sendDatagram(String number, int destinationPort, int sourcePort, byte[] data)
            throws IOException {
        if (number == null || data == null) {
            throw new IllegalArgumentException(number == null ? "number: null" : "data: null");
        }
        int start = number.startsWith("+") ? 1 : 0;
        boolean digits = number.length() > start && number.length() <= MAX_SENDER;
        for (int i = start; digits && i < number.length(); i++) {
            digits = number.charAt(i) >= '0' && number.charAt(i) <= '9';
        }
        if (!digits) {
            throw new IllegalArgumentException("bad number: " + number);
        }
        if (destinationPort < 0 || destinationPort > 65535 || sourcePort > 65535) {
            throw new IllegalArgumentException("port out of range");
        }
        if (data.length > MAX_DATAGRAM) {
            throw new IllegalArgumentException("datagram longer than " + MAX_DATAGRAM + " bytes");
        }
        int r = 0;
        while (AsyncNative.step()) {
            r = sendWdp(number, destinationPort, sourcePort, data);
        }
        if (r != 0) {
            throw new IOException("datagram not sent");
        }
    }

    static native int openPort(int port);

    static native int closePort(int port);

    static native int receive(int[] info, char[] sender, byte[] data);

    /**
     * A message taken by receive stays in the inbox until it is finished: RECEIVED deletes its
     * file, SET_ASIDE moves it to the rejected folder, GIVEN_BACK leaves it to be taken again.
     */
    static native void finishTaken(int ticket, int outcome);

    static native void wakeReceiver();

    // ---------------------------------------------------------------- for the push registry

    /**
     * The sender of the first message for the port that waits in the message centre for nobody
     * (no connection holds the port), or null.
     */
    public static native String waitingSender(int port);

    /**
     * Sets aside the first (every, with all) message waiting for the port: moved to the message
     * centre's rejected folder with a log line giving the reason. The count set aside.
     */
    public static native int discardWaiting(int port, boolean all, String reason);

    /**
     * Whether the push registry started a MIDlet for the port's messages. Kept across VM lives,
     * so that the next life knows its MIDlet was started for them.
     */
    public static native void markPushLaunched(int port, boolean launched);

    public static boolean pushLaunched(int port) {
        return launchedByPush(port) != 0;
    }

    private static native int launchedByPush(int port);
}

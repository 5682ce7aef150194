package com.mivo.sms;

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
    static final int INFO_SLOTS = 9;

    static final int MAX_SENDER = 256;
    static final int MAX_DATA = 160;  // septets of a GSM 7-bit SMS, one a byte

    private NativeSms() {
    }

    static native int send(String number, int sourcePort, int destinationPort, int coding, byte[] payload);

    static native int segmentCount(int coding, boolean withPort, byte[] payload);

    static native int openPort(int port);

    static native int closePort(int port);

    static native int receive(int[] info, char[] sender, byte[] data);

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

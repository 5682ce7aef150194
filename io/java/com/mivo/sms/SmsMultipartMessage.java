package com.mivo.sms;

/**
 * The segments of one incoming message while they arrive: a message of count segments that
 * shares the sender, destination port and reference of its first segment. Whole, it becomes a
 * binary message (8-bit coding) or a text message.
 */
final class SmsMultipartMessage {
    static final int GSM7 = 0;
    static final int EIGHT_BIT = 1;
    static final int UCS2 = 2;

    final int reference;
    final int count;
    final int coding;
    String sender;
    int sourcePort = -1;
    int destinationPort = -1;
    long timestamp;

    private final byte[][] segments;
    private int received;
    private boolean bad;

    SmsMultipartMessage(int reference, int count, int coding) {
        this.reference = reference;
        this.count = count;
        this.coding = coding;
        segments = new byte[count][];
    }

    /** Stores segment index (from 1); outside 1..count marks the message bad; a repeat is ignored. */
    void putSegment(int index, byte[] bytes) {
        if (index < 1 || index > count) {
            bad = true;
        } else if (segments[index - 1] == null) {
            segments[index - 1] = bytes;
            received++;
        }
    }

    /** Takes over the other's segments that are missing here. */
    void merge(SmsMultipartMessage other) {
        if (other.bad) {
            bad = true;
        }
        for (int i = 0; i < count && i < other.count; i++) {
            if (segments[i] == null && other.segments[i] != null) {
                segments[i] = other.segments[i];
                received++;
            }
        }
    }

    /** Whether a segment of another message (sender, port, reference, count, coding) belongs here. */
    boolean sameMessage(SmsMultipartMessage other) {
        return reference == other.reference && count == other.count && coding == other.coding
            && destinationPort == other.destinationPort && sender.equals(other.sender);
    }

    boolean isBad() {
        return bad;
    }

    boolean isComplete() {
        return received == count;
    }

    int totalLength() {
        int n = 0;
        for (int i = 0; i < count; i++) {
            if (segments[i] != null) {
                n += segments[i].length;
            }
        }
        return n;
    }

    byte[] join() {
        byte[] all = new byte[totalLength()];
        int at = 0;
        for (int i = 0; i < count; i++) {
            if (segments[i] != null) {
                System.arraycopy(segments[i], 0, all, at, segments[i].length);
                at += segments[i].length;
            }
        }
        return all;
    }

    /** The text or binary message of the whole. */
    SmsMessage toMessage() {
        if (coding == EIGHT_BIT) {
            return new SmsBinaryMessage(this);
        }
        return new SmsTextMessage(this);
    }
}

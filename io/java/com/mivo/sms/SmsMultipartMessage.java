package com.mivo.sms;

/**
 * The segments of one incoming message while they arrive: a message of count segments that
 * shares the sender, destination port and reference of its first segment. Whole, it becomes a
 * binary message (8-bit coding) or a text message. It also holds the tickets of the inbox files
 * its segments came from (repeats included): those files stay in the inbox until the message is
 * finished (received by the application, set aside, or given back).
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
    private int[] tickets = new int[1];
    private int ticketCount;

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

    /** The inbox file a segment came from. */
    void addTicket(int ticket) {
        if (ticketCount == tickets.length) {
            int[] more = new int[tickets.length * 2];
            System.arraycopy(tickets, 0, more, 0, ticketCount);
            tickets = more;
        }
        tickets[ticketCount++] = ticket;
    }

    /** Finishes every inbox file of the message (NativeSms.RECEIVED, SET_ASIDE or GIVEN_BACK). */
    void finish(int outcome) {
        for (int i = 0; i < ticketCount; i++) {
            NativeSms.finishTaken(tickets[i], outcome);
        }
        ticketCount = 0;
    }

    /** Takes over the other's segments that are missing here, and its inbox files. */
    void merge(SmsMultipartMessage other) {
        for (int i = 0; i < other.ticketCount; i++) {
            addTicket(other.tickets[i]);
        }
        other.ticketCount = 0;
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

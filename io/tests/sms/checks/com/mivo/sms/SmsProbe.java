package com.mivo.sms;

import javax.wireless.messaging.Message;
import javax.wireless.messaging.MessageConnection;

/** The checks' view of the package's insides. */
public final class SmsProbe {
    private SmsProbe() {
    }

    /** parseAddress of a message with the address: "number port", or the exception. */
    public static String parse(String address) {
        SmsTextMessage m = new SmsTextMessage(address);
        try {
            m.parseAddress();
            return m.number + " " + m.port;
        } catch (IllegalArgumentException e) {
            return "IllegalArgumentException " + e.getMessage();
        }
    }

    /** A segment as the receiver makes it. */
    public static Object segment(String sender, int port, int reference, int count, int number, int coding, byte[] data) {
        SmsMultipartMessage m = new SmsMultipartMessage(reference, count, coding);
        m.sender = sender;
        m.sourcePort = 0;
        m.destinationPort = port;
        m.timestamp = 1000L * 1765578000;
        m.putSegment(number, data);
        return m;
    }

    public static void deliver(MessageConnection c, Object segment) {
        ((SmsMessageConnection) c).deliver((SmsMultipartMessage) segment);
    }

    /** "received/count bad" of a multipart after putting the segments (index, one byte each). */
    public static String segments(int count, int[] indices) {
        SmsMultipartMessage m = new SmsMultipartMessage(1, count, 1);
        for (int i = 0; i < indices.length; i++) {
            m.putSegment(indices[i], new byte[] { (byte) indices[i] });
        }
        SmsMultipartMessage other = new SmsMultipartMessage(1, count, 1);
        other.putSegment(count, new byte[] { 9 });
        m.merge(other);
        return (m.isComplete() ? "complete " : "incomplete ") + (m.isBad() ? "bad " : "good ") + m.totalLength();
    }

    public static String address(Message m) {
        return m.getAddress();
    }
}

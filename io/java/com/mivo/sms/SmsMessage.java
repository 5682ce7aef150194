package com.mivo.sms;

import java.util.Date;

import javax.wireless.messaging.Message;

/** A message of the "sms" scheme: its address ("sms://" number [":" port]) and timestamp. */
public abstract class SmsMessage implements Message {
    private String address;
    String number;
    int port = -1;
    Date timestamp;
    /** A received message's inbox files, kept until the application has received it (else null). */
    SmsMultipartMessage source;

    SmsMessage(String address) {
        this.address = address;
    }

    /** A received message: the sender's number and port, and the time it was sent. */
    SmsMessage(SmsMultipartMessage m) {
        number = m.sender;
        port = m.sourcePort;
        timestamp = new Date(m.timestamp);
        address = buildAddress();
        source = m;
    }

    public String getAddress() {
        return address;
    }

    public void setAddress(String address) {
        this.address = address;
        number = null;
        port = -1;
    }

    public Date getTimestamp() {
        return timestamp;
    }

    String buildAddress() {
        if (number == null) {
            return null;
        }
        return port == -1 ? "sms://" + number : "sms://" + number + ":" + port;
    }

    /** Sets number and port from the address (at send time); IllegalArgumentException when bad. */
    void parseAddress() {
        number = null;
        port = -1;
        if (address == null) {
            return;
        }
        String a = address.toLowerCase();
        if (!a.startsWith("sms://")) {
            throw new IllegalArgumentException("Invalid argument: " + address);
        }
        int colon = a.indexOf(':', 6);
        if (colon < 0) {
            number = checkedNumber(a.substring(6));
            return;
        }
        if (colon == 6 || (colon > 6 && colon + 1 < a.length())) {
            if (colon > 6) {
                number = checkedNumber(a.substring(6, colon));
            }
            port = parsePort(a.substring(colon + 1));
            return;
        }
        throw new IllegalArgumentException("Invalid argument: " + address);
    }

    private static String checkedNumber(String n) {
        if (!isValidNumber(n)) {
            throw new IllegalArgumentException();
        }
        return n;
    }

    private static int parsePort(String text) {
        int p = decimal(text);
        if (p < 0 || p > 65535) {
            throw new IllegalArgumentException("Illegal port: " + text);
        }
        return p;
    }

    /** A decimal number of at most 9 digits, else -1 (too long, empty or not digits). */
    static int decimal(String text) {
        if (text.length() == 0 || text.length() > 9) {
            return text.length() > 9 && allDigits(text) ? Integer.MAX_VALUE : -1;
        }
        if (!allDigits(text)) {
            return -1;
        }
        return Integer.parseInt(text);
    }

    private static boolean allDigits(String s) {
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < '0' || c > '9') {
                return false;
            }
        }
        return true;
    }

    /** An optional leading '+' and 1 to 32 decimal digits. */
    static boolean isValidNumber(String n) {
        int start = n.startsWith("+") ? 1 : 0;
        int digits = n.length() - start;
        return digits >= 1 && digits <= 32 && allDigits(n.substring(start));
    }
}

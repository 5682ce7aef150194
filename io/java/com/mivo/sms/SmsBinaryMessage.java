package com.mivo.sms;

import javax.wireless.messaging.BinaryMessage;

/** A binary message of the "sms" scheme. */
final class SmsBinaryMessage extends SmsMessage implements BinaryMessage {
    private byte[] data;

    SmsBinaryMessage(String address) {
        super(address);
    }

    SmsBinaryMessage(SmsMultipartMessage m) {
        super(m);
        data = m.join();
    }

    public byte[] getPayloadData() {
        return data;
    }

    public void setPayloadData(byte[] data) {
        this.data = data;
    }
}

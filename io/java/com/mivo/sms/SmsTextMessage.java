package com.mivo.sms;

import javax.wireless.messaging.TextMessage;

/** A text message of the "sms" scheme. */
final class SmsTextMessage extends SmsMessage implements TextMessage {
    private String text;

    SmsTextMessage(String address) {
        super(address);
    }

    SmsTextMessage(SmsMultipartMessage m) {
        super(m);
        byte[] b = m.join();
        text = m.coding == SmsMultipartMessage.UCS2 ? Ucs2.decode(b, 0, b.length) : GsmAlphabet.decode(b, 0, b.length);
    }

    public String getPayloadText() {
        return text;
    }

    public void setPayloadText(String data) {
        text = data;
    }
}

package com.mivo.io;

/** ISO 8859-7, Greek, in its 1987 edition (0xA4, 0xA5 and 0xAA undefined). */
public class CharConvISO88597 extends CharConvCodePage {
    public CharConvISO88597() {
        super(28597, 1);
    }
}

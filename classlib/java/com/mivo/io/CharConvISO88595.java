package com.mivo.io;

/** ISO 8859-5, Cyrillic. */
public class CharConvISO88595 extends CharConvCodePage {
    public CharConvISO88595() {
        super(28595, 1);
    }
}

package com.mivo.io;

/** ISO 8859-6, Arabic. */
public class CharConvISO88596 extends CharConvCodePage {
    public CharConvISO88596() {
        super(28596, 1);
    }
}

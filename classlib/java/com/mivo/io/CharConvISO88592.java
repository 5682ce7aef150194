package com.mivo.io;

/** ISO 8859-2, Latin-2. */
public class CharConvISO88592 extends CharConvCodePage {
    public CharConvISO88592() {
        super(28592, 1);
    }
}

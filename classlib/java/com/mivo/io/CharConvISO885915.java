package com.mivo.io;

/** ISO 8859-15, Latin-9. */
public class CharConvISO885915 extends CharConvCodePage {
    public CharConvISO885915() {
        super(28605, 1);
    }
}

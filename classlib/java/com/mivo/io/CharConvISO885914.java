package com.mivo.io;

/** ISO 8859-14, Latin-8 (Celtic). */
public class CharConvISO885914 extends CharConvCodePage {
    public CharConvISO885914() {
        super(38598, 1);
    }
}

package com.mivo.io;

/** ISO 8859-9, Latin-5 (Turkish). */
public class CharConvISO88599 extends CharConvCodePage {
    public CharConvISO88599() {
        super(28599, 1);
    }
}

package com.mivo.io;

/** ISO 8859-13, Latin-7 (Baltic). */
public class CharConvISO885913 extends CharConvCodePage {
    public CharConvISO885913() {
        super(1257, 1);
    }
}

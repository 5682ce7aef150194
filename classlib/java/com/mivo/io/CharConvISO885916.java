package com.mivo.io;

/** ISO 8859-16, Latin-10. */
public class CharConvISO885916 extends CharConvCodePage {
    public CharConvISO885916() {
        super(28606, 1);
    }
}

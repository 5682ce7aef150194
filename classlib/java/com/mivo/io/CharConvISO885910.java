package com.mivo.io;

/** ISO 8859-10, Latin-6 (Nordic). */
public class CharConvISO885910 extends CharConvCodePage {
    public CharConvISO885910() {
        super(865, 1);
    }
}

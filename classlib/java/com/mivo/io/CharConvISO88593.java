package com.mivo.io;

/** ISO 8859-3, Latin-3. */
public class CharConvISO88593 extends CharConvCodePage {
    public CharConvISO88593() {
        super(28593, 1);
    }
}

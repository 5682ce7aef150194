package com.mivo.io;

/** ISO 8859-4, Latin-4. */
public class CharConvISO88594 extends CharConvCodePage {
    public CharConvISO88594() {
        super(28594, 1);
    }
}

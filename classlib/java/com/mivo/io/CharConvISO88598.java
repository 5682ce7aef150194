package com.mivo.io;

/** ISO 8859-8, Hebrew, in its 1988 edition. */
public class CharConvISO88598 extends CharConvCodePage {
    public CharConvISO88598() {
        super(28598, 1);
    }
}

package com.mivo.io;

/** TIS-620 and ISO 8859-11, Thai. */
public class CharConvISO885911 extends CharConvCodePage {
    public CharConvISO885911() {
        super(874, 1);
    }
}

package com.mivo.io;

/** Big5 with the ETEN extensions. */
public class CharConvBIG5 extends CharConvCodePage {
    public CharConvBIG5() {
        super(950, 2);
    }
}

package com.mivo.io;

/** GB 2312 in its EUC form. */
public class CharConvGB2312 extends CharConvCodePage {
    public CharConvGB2312() {
        super(20936, 2);
    }
}

package com.mivo.io;

/** US-ASCII: the bytes 0x00 to 0x7F; a byte above reads as U+FFFD, a character above is '?'. */
public class CharConvUSASCII extends CharConvISO88591 {
    public CharConvUSASCII() {
        super(0x7F);
    }
}

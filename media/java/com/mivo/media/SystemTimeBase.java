package com.mivo.media;

import javax.microedition.media.TimeBase;

/** The wall clock in microseconds. */
public final class SystemTimeBase implements TimeBase {
    public long getTime() {
        return System.currentTimeMillis() * 1000;
    }
}

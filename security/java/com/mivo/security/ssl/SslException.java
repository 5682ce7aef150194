package com.mivo.security.ssl;

import java.io.IOException;

/** A failure of the SSL engine; carries the peer's alert when that alert caused it. */
public class SslException extends IOException {
    private final SslAlert alert;

    public SslException(String message) {
        this(message, null);
    }

    public SslException(String message, SslAlert alert) {
        super(message);
        this.alert = alert;
    }

    /** The alert received from the peer, or null. */
    public SslAlert getAlert() {
        return alert;
    }
}

package com.mivo.media;

/**
 * A failure inside the media layer. The player turns it into MediaException, or into
 * SecurityException when security is set (a refused permission).
 */
public class MediaLayerException extends Exception {
    public boolean security;

    public MediaLayerException() {
    }

    public MediaLayerException(String message) {
        super(message);
    }

    public MediaLayerException(String message, boolean security) {
        super(message);
        this.security = security;
    }
}

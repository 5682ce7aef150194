package com.mivo.media;

/** Base of the media layer's peers and sources: the content type they serve. */
public abstract class MediaObject {
    protected String contentType;

    public String getContentType() {
        return contentType;
    }

    public void setContentType(String type) {
        contentType = type;
    }
}

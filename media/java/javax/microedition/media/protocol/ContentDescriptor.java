package javax.microedition.media.protocol;

/** The content type of a media stream. */
public class ContentDescriptor {
    private final String encoding;

    public ContentDescriptor(String contentType) {
        encoding = contentType;
    }

    public String getContentType() {
        return encoding;
    }
}

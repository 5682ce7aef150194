package javax.microedition.media;

/** A source of time in microseconds. */
public interface TimeBase {
    long getTime();
}

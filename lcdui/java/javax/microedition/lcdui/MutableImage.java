package javax.microedition.lcdui;

/** A blank image drawn through its Graphics. */
final class MutableImage extends Image {
    public boolean isMutable() {
        return true;
    }
}

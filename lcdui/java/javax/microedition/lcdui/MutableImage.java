package javax.microedition.lcdui;

import com.mivo.vm.NativeCleanup;

/** A blank image drawn through its Graphics. */
final class MutableImage extends Image implements NativeCleanup {
    public boolean isMutable() {
        return true;
    }

    /** The collector gives the pixels back (the natives watch pixelHandle); nothing to do here. */
    public void cleanup() {
    }
}

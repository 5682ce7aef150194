package javax.microedition.lcdui;

import com.mivo.vm.NativeCleanup;

/** An image decoded, copied or built from ARGB data: never drawn into. */
final class ImmutableImage extends Image implements NativeCleanup {
    /** The collector gives the pixels back (the natives watch pixelHandle); nothing to do here. */
    public void cleanup() {
    }
}

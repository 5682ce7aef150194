package javax.microedition.lcdui;

/**
 * The device's screen and input capabilities, read from the host's screen description once at
 * start-up (the first bridge) and again when the screen turns (ScreenInfo.rotate, under the
 * library's lock). Every Display reports the same values.
 */
final class DeviceCaps implements DeviceCapsPeer {
    /** The one instance the Displays hand out. */
    static final DeviceCaps SHARED = new DeviceCaps();

    // The screen description of the native graphics layer.
    static int screenWidth;
    static int screenHeight;
    static int alphaLevels;
    static int colorDepth;
    static boolean colorFlag;
    static boolean pointerFlag;
    static boolean repeatFlag;
    static boolean doubleBufferFlag;

    private DeviceCaps() {
    }

    static void readDisplayInfo() {
        screenWidth = NativePeerBridge.displayInfo(0);
        screenHeight = NativePeerBridge.displayInfo(1);
        colorDepth = NativePeerBridge.displayInfo(5);
        int flags = NativePeerBridge.displayInfo(6);
        colorFlag = (flags & 1) != 0;
        pointerFlag = (flags & 2) != 0;
        repeatFlag = (flags & 8) != 0;
        doubleBufferFlag = (flags & 16) != 0;
        alphaLevels = 256;  // the engine blends images with 8-bit alpha
    }

    public int getWidth() {
        return screenWidth;
    }

    public int getHeight() {
        return screenHeight;
    }

    public boolean isColor() {
        return colorFlag;
    }

    public int numColors() {
        return 1 << (colorDepth & 31);
    }

    public int numAlphaLevels() {
        return alphaLevels;
    }

    public boolean hasPointerEvents() {
        return pointerFlag;
    }

    public boolean hasPointerMotionEvents() {
        return pointerFlag;
    }

    public boolean hasRepeatEvents() {
        return repeatFlag;
    }

    public boolean isDoubleBuffered() {
        return doubleBufferFlag;
    }

    public boolean customItemPointerPress() {
        return pointerFlag;
    }

    public boolean customItemPointerDrag() {
        return pointerFlag;
    }

    public boolean customItemKeyRepeat() {
        return repeatFlag;
    }
}

package javax.microedition.lcdui;

/** Blank space of a minimum size; it takes no label and no command. */
public class Spacer extends Item {
    int minWidth;
    int minHeight;

    public Spacer(int minWidth, int minHeight) {
        super(null);
        if (minWidth < 0 || minHeight < 0) {
            throw new IllegalArgumentException();
        }
        setMinimumSizeImpl(minWidth, minHeight);
    }

    public void setMinimumSize(int minWidth, int minHeight) {
        if (minWidth < 0 || minHeight < 0) {
            throw new IllegalArgumentException();
        }
        synchronized (Display.lcduiLock) {
            setMinimumSizeImpl(minWidth, minHeight);
        }
    }

    /** Each size is capped at the screen's. */
    void setMinimumSizeImpl(int w, int h) {
        w = Math.min(w, NativePeerBridge.displayInfo(2));
        h = Math.min(h, NativePeerBridge.displayInfo(3));
        if (w == minWidth && h == minHeight) {
            return;
        }
        minWidth = w;
        minHeight = h;
        valueChanged();
    }

    public void addCommand(Command cmd) {
        throw new IllegalStateException();
    }

    public void setDefaultCommand(Command cmd) {
        throw new IllegalStateException();
    }

    public void setLabel(String label) {
        throw new IllegalStateException();
    }

    int nativeMinimumWidth() {
        return minWidth;
    }

    int nativeMinimumHeight() {
        return minHeight;
    }
}

package javax.microedition.lcdui;

/**
 * A bar of a value between 0 and a maximum, or an INDEFINITE activity state. A non-interactive
 * gauge can be an Alert's activity indicator; it then has no Form and refuses the Item setters.
 */
public class Gauge extends Item {
    public static final int INDEFINITE = -1;
    public static final int CONTINUOUS_IDLE = 0;
    public static final int INCREMENTAL_IDLE = 1;
    public static final int CONTINUOUS_RUNNING = 2;
    public static final int INCREMENTAL_UPDATING = 3;

    boolean interactive;
    int maxValue;
    int value;
    Alert alert;

    public Gauge(String label, boolean interactive, int maxValue, int initialValue) {
        super(label);
        checkMax(interactive, maxValue, initialValue);
        this.interactive = interactive;
        this.maxValue = maxValue;
        value = maxValue == INDEFINITE ? -2 : -1;  // so the first store always happens
        setValueImpl(initialValue, false);
    }

    private static void checkMax(boolean interactive, int max, int value) {
        if (max > 0) {
            return;
        }
        if (!interactive && max == INDEFINITE && value >= CONTINUOUS_IDLE && value <= INCREMENTAL_UPDATING) {
            return;
        }
        throw new IllegalArgumentException();
    }

    private void checkNotIndicator() {
        if (alert != null) {
            throw new IllegalStateException();
        }
    }

    public void setLabel(String label) {
        checkNotIndicator();
        super.setLabel(label);
    }

    public void setLayout(int layout) {
        checkNotIndicator();
        super.setLayout(layout);
    }

    public void setPreferredSize(int width, int height) {
        checkNotIndicator();
        super.setPreferredSize(width, height);
    }

    public void addCommand(Command cmd) {
        checkNotIndicator();
        super.addCommand(cmd);
    }

    public void setDefaultCommand(Command cmd) {
        checkNotIndicator();
        super.setDefaultCommand(cmd);
    }

    public void setItemCommandListener(ItemCommandListener l) {
        checkNotIndicator();
        super.setItemCommandListener(l);
    }

    public void setMaxValue(int maxValue) {
        synchronized (Display.lcduiLock) {
            // An indefinite maximum needs a valid state: the value becomes 0 in any case.
            checkMax(interactive, maxValue, 0);
            if (maxValue == this.maxValue) {
                return;
            }
            if (maxValue == INDEFINITE || this.maxValue == INDEFINITE) {
                value = 0;
            } else if (value > maxValue) {
                value = maxValue;
            }
            this.maxValue = maxValue;
            valueChanged();
        }
    }

    public int getMaxValue() {
        return maxValue;
    }

    public void setValue(int value) {
        synchronized (Display.lcduiLock) {
            setValueImpl(value, true);
        }
    }

    void setValueImpl(int v, boolean tellPeer) {
        if (maxValue == INDEFINITE) {
            if (v < CONTINUOUS_IDLE || v > INCREMENTAL_UPDATING) {
                throw new IllegalArgumentException();
            }
            if (v == value && v != INCREMENTAL_UPDATING) {
                return;
            }
        } else {
            v = v < 0 ? 0 : v > maxValue ? maxValue : v;
            if (v == value) {
                return;
            }
        }
        value = v;
        if (tellPeer) {
            valueChanged();
        }
    }

    public int getValue() {
        return value;
    }

    public boolean isInteractive() {
        return interactive;
    }

    void setAlert(Alert a) {
        alert = a;
    }

    boolean isInsideAlert() {
        return alert != null;
    }

    void setValueInternal(int v) {
        synchronized (Display.lcduiLock) {
            if (maxValue == INDEFINITE) {
                return;
            }
            setValueImpl(v, false);
        }
        fireItemStateChanged();
    }

    ItemPeer getItemListener() {
        if (alert != null) {
            return alert.indicatorPeer;
        }
        return super.getItemListener();
    }
}

package javax.microedition.lcdui;

import com.mivo.vm.EventLoopTask;
import com.mivo.vm.EventLoopTimerHandle;

/**
 * A message screen with an optional image and activity indicator, shown for a time-out or until
 * the user dismisses it. Without commands of the application it offers DISMISS_COMMAND; with two
 * or more, or when its content does not fit, it is modal (FOREVER). While shown with a finite
 * time-out exactly one timer runs on the showing Display's event loop.
 */
public class Alert extends Screen {
    public static final int FOREVER = -2;
    public static final Command DISMISS_COMMAND = new Command("", Command.OK, 0);

    /** The time-out of a new alert. */
    static final int DEFAULT_TIMEOUT = FOREVER;

    String text;
    Image image;
    Image imageSnapshot;
    AlertType type;
    int timeout;
    boolean contentScrolls;
    Gauge indicator;
    Display returnDisplay;
    Displayable nextScreen;
    EventLoopTimerHandle timer;
    final CommandListener dismissListener;
    FormPeer alertPeer;
    ItemPeer indicatorPeer;

    public Alert(String title) {
        this(title, null, null, null);
    }

    public Alert(String title, String alertText, Image alertImage, AlertType alertType) {
        super(title);
        text = alertText;
        image = alertImage;
        imageSnapshot = Image.snapshot(alertImage);
        type = alertType;
        timeout = getDefaultTimeout();
        commands.addElement(DISMISS_COMMAND);
        dismissListener = new Dismiss(this);
        commandListener = dismissListener;
    }

    public int getDefaultTimeout() {
        return DEFAULT_TIMEOUT;
    }

    public int getTimeout() {
        return timeout;
    }

    public void setTimeout(int time) {
        if (time <= 0 && time != FOREVER) {
            throw new IllegalArgumentException();
        }
        synchronized (Display.lcduiLock) {
            if (commands.size() >= 2 || contentScrolls) {
                return;
            }
            setTimeoutImpl(time);
        }
    }

    void setTimeoutImpl(int t) {
        if (t == timeout) {
            return;
        }
        timeout = t;
        cancelAlertTimer();
        startAlertTimer();
    }

    public AlertType getType() {
        return type;
    }

    public void setType(AlertType type) {
        synchronized (Display.lcduiLock) {
            this.type = type;
            changed();
        }
    }

    public String getString() {
        return text;
    }

    public void setString(String str) {
        synchronized (Display.lcduiLock) {
            text = str;
            changed();
        }
    }

    public Image getImage() {
        return image;
    }

    public void setImage(Image img) {
        synchronized (Display.lcduiLock) {
            Image snap = Image.snapshot(img);
            if (snap == imageSnapshot && img == image) {
                return;
            }
            image = img;
            imageSnapshot = snap;
            changed();
        }
    }

    public Gauge getIndicator() {
        return indicator;
    }

    public void setIndicator(Gauge indicator) {
        synchronized (Display.lcduiLock) {
            Gauge g = indicator;
            if (g == this.indicator) {
                return;
            }
            if (g != null) {
                if (g.interactive || g.label != null || g.layout != 0 || g.parent != null || g.commands.size() != 0
                        || g.itemCommandListener != null || g.preferredWidth != -1 || g.preferredHeight != -1
                        || g.alert != null) {
                    throw new IllegalArgumentException();
                }
            }
            if (this.indicator != null) {
                this.indicator.setAlert(null);
            }
            if (g != null) {
                g.setAlert(this);
            }
            this.indicator = g;
            changed();
        }
    }

    public void addCommand(Command cmd) {
        if (cmd == DISMISS_COMMAND) {
            return;
        }
        if (cmd == null) {
            throw new NullPointerException();
        }
        synchronized (Display.lcduiLock) {
            removeCommandImpl(DISMISS_COMMAND);
            super.addCommand(cmd);
            if (commands.size() >= 2) {
                setTimeoutImpl(FOREVER);
            }
        }
    }

    public void removeCommand(Command cmd) {
        if (cmd == DISMISS_COMMAND) {
            return;
        }
        synchronized (Display.lcduiLock) {
            removeCommandImpl(cmd);
            if (commands.size() == 0) {
                super.addCommand(DISMISS_COMMAND);
            }
        }
    }

    public void setCommandListener(CommandListener l) {
        synchronized (Display.lcduiLock) {
            setCommandListenerImpl(l == null ? dismissListener : l);
        }
    }

    void setNextScreen(Display d, Displayable next) {
        returnDisplay = d;
        nextScreen = next;
    }

    Displayable getNextScreen() {
        return nextScreen;
    }

    /** The content does not fit the screen: the alert stays until dismissed. */
    void setContentScrolls() {
        synchronized (Display.lcduiLock) {
            if (contentScrolls) {
                return;
            }
            contentScrolls = true;
            setTimeoutImpl(FOREVER);
        }
    }

    void startAlertTimer() {
        if (timeout == FOREVER || display == null) {
            return;
        }
        timer = display.eventLoop.scheduleTimer(new Timeout(this), timeout, false);
    }

    void cancelAlertTimer() {
        EventLoopTimerHandle t = timer;
        if (t != null) {
            timer = null;
            t.cancel();
        }
    }

    void setShown(Display d, Object item) {
        if (d == null) {
            cancelAlertTimer();
        }
        super.setShown(d, item);
        if (d != null) {
            startAlertTimer();
        }
    }

    /** The user chose a command on the native alert. */
    void fireCommandAction(Command c) {
        synchronized (Display.lcduiLock) {
            cancelAlertTimer();
        }
        super.fireCommandAction(c);
    }

    /** The timer ran out: the first command goes to the listener. */
    void timedOut() {
        Command first;
        synchronized (Display.lcduiLock) {
            timer = null;
            first = commands.size() == 0 ? DISMISS_COMMAND : (Command) commands.elementAt(0);
        }
        super.fireCommandAction(first);
    }

    private void changed() {
        FormPeer peer = alertPeer;
        if (peer != null) {
            peer.contentChanged(this);
        }
    }

    void setAlertListener(FormPeer peer, ItemPeer indicator) {
        alertPeer = peer;
        indicatorPeer = indicator;
    }

    DisplayablePeer getDisplayableListener() {
        return alertPeer;
    }

    /** The default listener: back to the screen the alert was shown over. */
    static final class Dismiss implements CommandListener {
        private final Alert alert;

        Dismiss(Alert alert) {
            this.alert = alert;
        }

        public void commandAction(Command c, Displayable d) {
            Display rd = alert.returnDisplay;
            if (rd != null && alert.nextScreen != null) {
                rd.setCurrent(alert.nextScreen);
            }
        }
    }

    static final class Timeout implements EventLoopTask {
        private final Alert alert;

        Timeout(Alert alert) {
            this.alert = alert;
        }

        public void run() {
            alert.timedOut();
        }

        public void cancelled() {
        }
    }
}

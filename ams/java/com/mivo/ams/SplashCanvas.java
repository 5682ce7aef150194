package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.i18n.TextIds;
import java.util.Timer;
import java.util.TimerTask;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

/**
 * A full-screen splash: one image (or, without one, one line of text) on a plain background,
 * until its time-out from the first paint or until the user dismisses it; then the next screen
 * is shown and whoever waits is told. An optional hidden key sequence runs an action when typed.
 *
 * The timer and the key and pointer events arrive on the Display's event thread; dismiss runs at
 * most once, from whichever thread ends the splash first.
 */
public final class SplashCanvas extends Canvas {
    /** The command the listener receives when the splash ends. */
    public static final Command DONE_COMMAND = new Command("", Command.SCREEN, 1);
    /** The first key of the hidden sequence gives the user this long for the rest. */
    static final int SEQUENCE_TIMEOUT_MS = 1000;

    /** One timer thread serves every splash of the VM life. */
    private static Timer timers;

    private final Displayable next;
    private final Display display;
    private Image image;
    private boolean timerStarted;
    private boolean dismissed;
    private final boolean dismissOnInput;
    private int imageX;
    private int imageY;
    private int width;
    private int height;
    private final int timeout;
    private final int background;
    private final int textColour;
    private final CommandListener listener;
    private final Object waiter;
    String keySequence;
    private int sequencePosition;
    Runnable sequenceAction;
    private TimerTask timer;
    /** The image fitted to the height it was fitted for (fitting is the same at every paint). */
    private Image fitted;
    private int fittedFor = -1;

    public SplashCanvas(Image image, int timeout, Display display, Displayable next, boolean dismissOnInput,
            int background, CommandListener listener, Object waiter) {
        this.image = image;
        this.timeout = timeout;
        this.display = display;
        this.next = next;
        this.dismissOnInput = dismissOnInput;
        this.background = background;
        this.textColour = background == 0 ? 0x00FFFFFF : 0;
        this.listener = listener;
        this.waiter = waiter;
        setFullScreenMode(true);
        width = getWidth();
        height = getHeight();
    }

    /** The splash went up (true) or ended (false): the host tells its front ends. */
    static native void reportShown(boolean shown);

    /** Gives the splash a hidden sequence of keys; typed whole, it runs the action. */
    void setKeySequence(String keys, Runnable action) {
        keySequence = keys;
        sequenceAction = action;
    }

    public synchronized boolean isDismissed() {
        return dismissed;
    }

    protected void sizeChanged(int w, int h) {
        width = w;
        height = h;
        Image shown = image;
        if (shown != null) {
            imageX = Math.max(0, (w - shown.getWidth()) / 2);
            imageY = Math.max(0, (h - shown.getHeight()) / 2);
        }
    }

    protected void paint(Graphics g) {
        g.setColor(background);
        g.fillRect(0, 0, width, height);
        Image shown = image;
        if (shown != null) {
            Image f = fit(shown);
            imageX = Math.abs(width - f.getWidth()) / 2;
            imageY = Math.abs(height - f.getHeight()) / 2;
            g.drawImage(f, imageX, imageY, Graphics.TOP | Graphics.LEFT);
        } else {
            Font font = Font.getDefaultFont();
            g.setFont(font);
            g.setColor(textColour);
            g.drawString(I18N.getString(TextIds.NO_PICTURE), width / 2, (height - font.getHeight()) / 2,
                Graphics.HCENTER | Graphics.TOP);
        }
        synchronized (this) {
            if (!timerStarted && !dismissed) {
                timerStarted = true;
                startTimer(timeout);
            }
        }
    }

    /** The image at the canvas height when it is taller, proportions kept; else as it is. */
    private Image fit(Image source) {
        if (fittedFor != height) {
            fitted = fitToHeight(source, height);
            fittedFor = height;
        }
        return fitted;
    }

    /**
     * Nearest-neighbour resampling in two passes through a mutable image: the columns first
     * (target width x image height), then the rows.
     */
    static Image fitToHeight(Image source, int canvasHeight) {
        int iw = source.getWidth();
        int ih = source.getHeight();
        if (ih <= canvasHeight || canvasHeight <= 0) {
            return source;
        }
        int th = canvasHeight;
        int tw = iw * canvasHeight / ih;
        if (tw <= 0) {
            tw = 1;
        }
        Image columns = Image.createImage(tw, ih);
        Graphics g = columns.getGraphics();
        for (int x = 0; x < tw; x++) {
            g.setClip(x, 0, 1, ih);
            g.drawImage(source, x - x * iw / tw, 0, Graphics.TOP | Graphics.LEFT);
        }
        Image result = Image.createImage(tw, th);
        g = result.getGraphics();
        for (int y = 0; y < th; y++) {
            g.setClip(0, y, tw, 1);
            g.drawImage(columns, 0, y - y * ih / th, Graphics.TOP | Graphics.LEFT);
        }
        return result;
    }

    protected void keyPressed(int keyCode) {
        if (sequenceAction == null) {
            if (dismissOnInput) {
                dismiss();
            }
            return;
        }
        Runnable action = null;
        synchronized (this) {
            if (sequencePosition < 0) {
                return;
            }
            if (sequencePosition == 0 && timer != null) {
                startTimer(SEQUENCE_TIMEOUT_MS);
            }
            if (sequencePosition < keySequence.length() && keyCode == keySequence.charAt(sequencePosition)) {
                sequencePosition++;
                if (sequencePosition == keySequence.length()) {
                    action = sequenceAction;
                }
            } else {
                sequencePosition = -1;
            }
        }
        if (action != null) {
            action.run();
        }
    }

    protected void pointerPressed(int x, int y) {
        if (dismissOnInput) {
            dismiss();
        }
    }

    /** Ends the splash (once): the next screen, then the listener and the waiter are told. */
    public void dismiss() {
        synchronized (this) {
            if (dismissed) {
                return;
            }
            dismissed = true;
            reportShown(false);
            image = null;
            fitted = null;
            if (timer != null) {
                timer.cancel();
                timer = null;
            }
        }
        if (next != null) {
            display.setCurrent(next);
        }
        if (listener != null) {
            listener.commandAction(DONE_COMMAND, display.getCurrent());
        }
        if (waiter != null) {
            synchronized (waiter) {
                waiter.notifyAll();
            }
        }
    }

    /** (Re)starts the time-out; it ends the splash on the Display's event thread. Under this. */
    private void startTimer(int ms) {
        if (timer != null) {
            timer.cancel();
        }
        timer = new TimerTask() {
            public void run() {
                display.callSerially(new Runnable() {
                    public void run() {
                        dismiss();
                    }
                });
            }
        };
        sharedTimer().schedule(timer, ms);
    }

    private static synchronized Timer sharedTimer() {
        if (timers == null) {
            timers = new Timer();
        }
        return timers;
    }
}

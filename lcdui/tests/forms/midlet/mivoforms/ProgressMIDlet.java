package mivoforms;

import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Gauge;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.TextBox;
import javax.microedition.lcdui.TextField;
import javax.microedition.lcdui.Ticker;
import javax.microedition.midlet.MIDlet;

/**
 * Progress screens as applications showed them: a Form of gauges (an interactive one, a definite
 * bar and the INDEFINITE states), one Ticker shared by the Form, a List and a TextBox, a title taken
 * away, a TextBox given more text than its size, and an Alert with a progress indicator that times
 * out back to the Form. Next (the left soft key) goes a step on; each step prints what it did.
 */
public class ProgressMIDlet extends MIDlet implements CommandListener {
    private final Command next = new Command("Next", Command.OK, 1);
    private final Ticker ticker = new Ticker("Downloading 3 of 7 files");
    private Form form;
    private Gauge sync;
    private int step;

    protected void startApp() {
        if (form != null) {
            return;
        }
        form = new Form("Progress");
        form.append(new Gauge("Level", true, 10, 5));
        form.append(new Gauge("Done", false, 100, 30));
        form.append(new Gauge("Loading", false, Gauge.INDEFINITE, Gauge.CONTINUOUS_RUNNING));
        sync = new Gauge("Sync", false, Gauge.INDEFINITE, Gauge.INCREMENTAL_UPDATING);
        form.append(sync);
        form.append(new Gauge("Waiting", false, Gauge.INDEFINITE, Gauge.CONTINUOUS_IDLE));
        show(form);
    }

    private void show(Displayable d) {
        d.setTicker(ticker);
        d.addCommand(next);
        d.setCommandListener(this);
        Display.getDisplay(this).setCurrent(d);
    }

    public void commandAction(Command c, Displayable d) {
        step++;
        if (step == 1) {
            sync.setValue(Gauge.INCREMENTAL_UPDATING);
            sync.setValue(Gauge.INCREMENTAL_UPDATING);
            form.setTitle(null);
            System.out.println("title " + form.getTitle() + ", sync " + sync.getValue());
        } else if (step == 2) {
            List list = new List("Files", List.IMPLICIT, new String[] {"a.txt", "b.png", "c.mid"}, null);
            show(list);
            System.out.println("ticker shared " + (list.getTicker() == form.getTicker()));
        } else if (step == 3) {
            try {
                new TextBox("Note", "longer than three", 3, TextField.ANY);
                System.out.println("TextBox too long taken");
            } catch (IllegalArgumentException e) {
                System.out.println("TextBox too long: IllegalArgumentException");
            }
            TextBox box = new TextBox("Note", "abcdef", 10, TextField.ANY);
            try {
                box.setString("this text is longer than ten");
                System.out.println("setString too long taken");
            } catch (IllegalArgumentException e) {
                System.out.println("setString too long: IllegalArgumentException, text " + box.getString());
            }
            System.out.println("setMaxSize 4 gives " + box.setMaxSize(4) + ", text " + box.getString());
            ticker.setString("Downloading 4 of 7 files");
            show(box);
        } else if (step == 4) {
            Alert alert = new Alert("Sending", "Sending the message", null, AlertType.INFO);
            Gauge indicator = new Gauge(null, false, Gauge.INDEFINITE, Gauge.CONTINUOUS_RUNNING);
            alert.setIndicator(indicator);
            alert.setTimeout(2000);
            System.out.println("alert timeout " + alert.getTimeout() + ", indicator " + (alert.getIndicator() == indicator));
            Display.getDisplay(this).setCurrent(alert, form);
        } else {
            System.out.println("shown " + (Display.getDisplay(this).getCurrent() == form ? "form" : "other"));
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

package mivotest;

import java.util.Random;
import java.util.Timer;
import java.util.TimerTask;
import java.util.Vector;

import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Choice;
import javax.microedition.lcdui.ChoiceGroup;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Gauge;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.TextBox;
import javax.microedition.lcdui.TextField;
import javax.microedition.lcdui.game.GameCanvas;
import javax.microedition.midlet.MIDlet;
import javax.microedition.rms.RecordStore;

/**
 * A long session's churn, everything at once: a new screen every 100 ms cycling through Canvas,
 * GameCanvas, Form (TextField, Gauge, POPUP ChoiceGroup), List, TextBox and Alert; mutable images
 * made and mostly dropped (a few kept a while); three repeating Timers, and one-shot Timers made
 * and cancelled; a record store written and trimmed to 50 records; 200 small allocations a round.
 * "mivotest.kinds" picks kinds of churn by letter (screens, images, timers, records, allocations;
 * "sitra", all of them, when unset). Runs for "mivotest.seconds" seconds (30 when unset), prints "round N heap-free B" every
 * "mivotest.report" rounds (none when unset) and "churn done" at the end, then ends the run.
 */
public class ChurnMIDlet extends MIDlet implements Runnable {
    static final int KEPT_IMAGES = 8;
    static final int KEPT_RECORDS = 50;

    Display display;
    final Timer[] repeating = new Timer[3];
    volatile int ticks;

    protected void startApp() {
        if (display != null) {
            return;
        }
        display = Display.getDisplay(this);
        new Thread(this).start();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void run() {
        int seconds = property("mivotest.seconds", 30);
        int report = property("mivotest.report", 0);
        String kinds = System.getProperty("mivotest.kinds");
        if (kinds == null) {
            kinds = "sitra";
        }
        boolean screens = kinds.indexOf('s') >= 0;
        boolean images = kinds.indexOf('i') >= 0;
        boolean timers = kinds.indexOf('t') >= 0;
        boolean records = kinds.indexOf('r') >= 0;
        boolean allocations = kinds.indexOf('a') >= 0;
        for (int i = 0; timers && i < repeating.length; i++) {
            repeating[i] = new Timer();
            repeating[i].schedule(new TimerTask() {
                public void run() {
                    ticks++;
                }
            }, 10, 20 + 15 * i);
        }
        Image[] kept = new Image[KEPT_IMAGES];
        Random random = new Random(1);
        long end = System.currentTimeMillis() + 1000L * seconds;
        try {
            RecordStore store = RecordStore.openRecordStore("churn", true);
            for (int round = 0; System.currentTimeMillis() < end; round++) {
                if (screens) {
                    display.setCurrent(screen(round));
                }
                if (images) {
                    Image image = Image.createImage(40 + random.nextInt(200), 40 + random.nextInt(280));
                    image.getGraphics().fillRect(0, 0, 10, 10);
                    kept[round % KEPT_IMAGES] = round % 10 == 0 ? image : kept[round % KEPT_IMAGES];
                }
                if (timers) {
                    Timer once = new Timer();
                    once.schedule(new TimerTask() {
                        public void run() {
                            ticks++;
                        }
                    }, round % 2 == 0 ? 1 : 10000);
                    if (round % 2 == 1) {
                        once.cancel();
                    }
                }
                if (records) {
                    byte[] record = new byte[16 + random.nextInt(200)];
                    store.addRecord(record, 0, record.length);
                    trim(store);
                }
                if (allocations) {
                    Vector small = new Vector();
                    for (int i = 0; i < 200; i++) {
                        small.addElement(new int[1 + i % 8]);
                    }
                }
                if (report > 0 && round % report == 0) {
                    System.out.println("round " + round + " heap-free " + Runtime.getRuntime().freeMemory());
                }
                Thread.sleep(100);
            }
            store.closeRecordStore();
        } catch (Exception e) {
            System.out.println("churn failed: " + e);
        }
        for (int i = 0; timers && i < repeating.length; i++) {
            repeating[i].cancel();
        }
        System.out.println("churn done");
        notifyDestroyed();
    }

    Displayable screen(int round) {
        switch (round % 6) {
            case 0:
                return new Canvas() {
                    protected void paint(Graphics g) {
                        g.setColor(0x204080);
                        g.fillRect(0, 0, getWidth(), getHeight());
                    }
                };
            case 1: {
                Game game = new Game();
                game.draw();
                return game;
            }
            case 2: {
                Form form = new Form("form " + round);
                form.append(new TextField("name", "text " + round, 32, TextField.ANY));
                form.append(new Gauge("level", true, 10, round % 10));
                ChoiceGroup popup = new ChoiceGroup("pick", Choice.POPUP);
                popup.append("one", null);
                popup.append("two", null);
                form.append(popup);
                return form;
            }
            case 3: {
                List list = new List("list " + round, Choice.IMPLICIT);
                for (int i = 0; i < 10; i++) {
                    list.append("item " + i, null);
                }
                return list;
            }
            case 4:
                return new TextBox("box", "text " + round, 64, TextField.ANY);
            default: {
                Alert alert = new Alert("alert", "round " + round, null, AlertType.INFO);
                alert.setTimeout(Alert.FOREVER);
                return alert;
            }
        }
    }

    static class Game extends GameCanvas {
        Game() {
            super(false);
        }

        void draw() {
            getGraphics().fillRect(0, 0, 20, 20);
            flushGraphics();
        }
    }

    static void trim(RecordStore store) throws Exception {
        while (store.getNumRecords() > KEPT_RECORDS) {
            // Record ids grow by one from 1: the oldest live one is found from the next id down.
            int next = store.getNextRecordID();
            int id = next - store.getNumRecords();
            while (true) {
                try {
                    store.deleteRecord(id);
                    break;
                } catch (javax.microedition.rms.InvalidRecordIDException e) {
                    id++;
                }
            }
        }
    }

    static int property(String name, int otherwise) {
        String text = System.getProperty(name);
        return text == null ? otherwise : Integer.parseInt(text);
    }
}

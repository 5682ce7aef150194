package mivotest;

import java.io.IOException;
import java.io.OutputStream;
import java.util.Timer;
import java.util.TimerTask;

import javax.microedition.io.Connector;
import javax.microedition.io.file.FileConnection;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.ItemStateListener;
import javax.microedition.lcdui.TextField;
import javax.microedition.midlet.MIDlet;

/**
 * Saves a file from every kind of thread a MIDlet asks a permission question on, while an input
 * script answers each question: startApp, commandAction (Save on the Form), itemStateChanged (a
 * digit typed into the Form's field), keyPressed ('5' on the Canvas, which Next shows), a TimerTask
 * ('7') and a thread of the MIDlet's own ('8'); '6' makes the event thread ask while a thread's
 * question is up (a callSerially queued once it is); '9' ends the MIDlet. The event thread's
 * callers ask on the thread that must show the question and deliver its answer. Each save opens
 * file:///Root/CALLER.txt for writing only (one question), writes the caller's name and prints
 * "CALLER: written" or "CALLER: SecurityException ...".
 */
public class CallerAskMIDlet extends MIDlet implements CommandListener, ItemStateListener {
    private final Command save = new Command("Save", Command.OK, 1);
    private final Command next = new Command("Next", Command.BACK, 1);
    private Display display;
    private Form form;
    private Canvas canvas;

    protected void startApp() {
        if (display != null) {
            return;
        }
        display = Display.getDisplay(this);
        save("startApp");
        form = new Form("Saver");
        form.append(new TextField("Number", "", 4, TextField.NUMERIC));
        form.addCommand(save);
        form.addCommand(next);
        form.setCommandListener(this);
        form.setItemStateListener(this);
        canvas = new Keys();
        display.setCurrent(form);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void commandAction(Command c, Displayable d) {
        if (c == save) {
            save("commandAction");
        } else if (c == next) {
            display.setCurrent(canvas);
        }
    }

    public void itemStateChanged(Item item) {
        save("itemStateChanged");
    }

    final class Keys extends Canvas {
        protected void paint(Graphics g) {
            g.setColor(0x204080);
            g.fillRect(0, 0, getWidth(), getHeight());
        }

        protected void keyPressed(int key) {
            if (key == KEY_NUM5) {
                save("keyPressed");
            } else if (key == KEY_NUM7) {
                new Timer().schedule(new TimerTask() {
                    public void run() {
                        save("TimerTask");
                        cancel();
                    }
                }, 10);
            } else if (key == KEY_NUM8) {
                new Thread() {
                    public void run() {
                        save("worker");
                    }
                }.start();
            } else if (key == KEY_NUM6) {
                new Thread() {
                    public void run() {
                        save("askingThread");
                    }
                }.start();
                new Thread() {
                    public void run() {
                        // Once the first thread's question has replaced the Canvas.
                        for (int i = 0; i < 200 && isShown(); i++) {
                            try {
                                Thread.sleep(50);
                            } catch (InterruptedException e) {
                                // look again
                            }
                        }
                        display.callSerially(new Runnable() {
                            public void run() {
                                save("callSerially");
                            }
                        });
                    }
                }.start();
            } else if (key == KEY_NUM9) {
                notifyDestroyed();
            }
        }
    }

    static void save(String caller) {
        try {
            FileConnection f = (FileConnection) Connector.open("file:///Root/" + caller + ".txt", Connector.WRITE);
            try {
                f.create();
                OutputStream out = f.openOutputStream();
                out.write(caller.getBytes());
                out.close();
            } finally {
                f.close();
            }
            System.out.println(caller + ": written");
        } catch (SecurityException e) {
            System.out.println(caller + ": SecurityException " + e.getMessage());
        } catch (IOException e) {
            System.out.println(caller + ": " + e);
        }
    }
}

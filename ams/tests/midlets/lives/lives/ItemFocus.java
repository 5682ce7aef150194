package lives;

import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.TextField;
import javax.microedition.midlet.MIDlet;

/**
 * A thread asks a permission question; while it is up another thread asks for the last item of
 * a long Form of fields (setCurrentItem): once answered, that Form must come with that item
 * focused, not its first.
 */
public class ItemFocus extends MIDlet {
    private Form form;

    protected void startApp() {
        if (form != null) {
            return;
        }
        final Display display = Display.getDisplay(this);
        form = new Form("Long");
        for (int i = 1; i <= 20; i++) {
            form.append(new TextField("Row " + i, "text " + i, 10, TextField.ANY));
        }
        final TextField target = new TextField("Target", "here", 10, TextField.ANY);
        form.append(target);
        display.setCurrent(form);
        new Thread() {
            public void run() {
                // The Form on screen, then a question in front of it.
                waitFor(true);
                new Thread() {
                    public void run() {
                        Saver.save("worker");
                    }
                }.start();
                waitFor(false);
                display.setCurrentItem(target);
                System.out.println("setCurrentItem asked");
            }
        }.start();
    }

    private void waitFor(boolean shown) {
        for (int i = 0; i < 400 && form.isShown() != shown; i++) {
            try {
                Thread.sleep(50);
            } catch (InterruptedException e) {
                // look again
            }
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.midlet.MIDlet;

/** A plain Canvas MIDlet that says when it first painted, then ends. */
public class FirstPaint extends MIDlet {
    private boolean painted;

    protected void startApp() {
        Display display = Display.getDisplay(this);
        display.setCurrent(new Canvas() {
            protected void paint(Graphics g) {
                g.setColor(0x204080);
                g.fillRect(0, 0, getWidth(), getHeight());
                if (!painted) {
                    painted = true;
                    System.out.println("first paint");
                    notifyDestroyed();
                }
            }
        });
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

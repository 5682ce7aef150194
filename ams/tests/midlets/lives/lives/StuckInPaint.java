package lives;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;

/** paint never returns (Stuck): the event thread is the MIDlet's for good. */
public class StuckInPaint extends Stuck {
    protected void startApp() {
        System.out.println("startApp");
        Display.getDisplay(this).setCurrent(new Canvas() {
            protected void paint(Graphics g) {
                System.out.println("paint");
                waitForGood();
            }
        });
    }
}

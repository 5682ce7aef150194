package mivotest;

import com.nokia.mid.ui.DeviceControl;
import com.nokia.mid.ui.FullCanvas;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.midlet.MIDlet;

/**
 * The display's capabilities, backlight and vibration through Display and the Nokia DeviceControl,
 * and FullCanvas's refusals.
 */
public class DeviceMIDlet extends MIDlet {
    protected void startApp() {
        Display d = Display.getDisplay(this);
        FullCanvas full = new FullCanvas() {
            protected void paint(Graphics g) {
            }
        };
        try {
            full.addCommand(new Command("Exit", Command.EXIT, 1));
        } catch (IllegalStateException e) {
            System.out.println("FullCanvas.addCommand: IllegalStateException");
        }
        d.setCurrent(full);
        System.out.println("isColor " + d.isColor() + " numAlphaLevels " + d.numAlphaLevels());
        try {
            d.flashBacklight(-1);
        } catch (IllegalArgumentException e) {
            System.out.println("flashBacklight(-1): IllegalArgumentException");
        }
        System.out.println("flashBacklight(50) " + d.flashBacklight(50));
        System.out.println("flashBacklight(500) " + d.flashBacklight(500));
        System.out.println("flashBacklight(0) " + d.flashBacklight(0));
        System.out.println("vibrate(300) " + d.vibrate(300));
        System.out.println("vibrate(0) " + d.vibrate(0));
        int[][] lights = {{1, 50}, {0, 101}, {0, -1}, {0, 1}, {0, 0}};
        for (int i = 0; i < lights.length; i++) {
            try {
                DeviceControl.setLights(lights[i][0], lights[i][1]);
                System.out.println("setLights(" + lights[i][0] + ", " + lights[i][1] + ") done");
            } catch (IllegalArgumentException e) {
                System.out.println("setLights(" + lights[i][0] + ", " + lights[i][1] + "): IllegalArgumentException");
            }
        }
        DeviceControl.startVibra(0, 1000);
        DeviceControl.startVibra(50, Long.MAX_VALUE);
        DeviceControl.stopVibra();
        DeviceControl.flashLights(Long.MAX_VALUE);
        long[] negative = {-1L, -4294967296L, Long.MIN_VALUE};
        for (int i = 0; i < negative.length; i++) {
            try {
                DeviceControl.flashLights(negative[i]);
                System.out.println("flashLights(" + negative[i] + ") done");
            } catch (IllegalArgumentException e) {
                System.out.println("flashLights(" + negative[i] + "): IllegalArgumentException");
            }
            try {
                DeviceControl.startVibra(50, negative[i]);
                System.out.println("startVibra(50, " + negative[i] + ") done");
            } catch (IllegalArgumentException e) {
                System.out.println("startVibra(50, " + negative[i] + "): IllegalArgumentException");
            }
        }
        try {
            DeviceControl.startVibra(101, 10);
        } catch (IllegalArgumentException e) {
            System.out.println("startVibra(101, 10): IllegalArgumentException");
        }
        System.out.println("device controls done");
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

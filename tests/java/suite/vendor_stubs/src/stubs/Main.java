package stubs;

import com.nokia.mid.ui.FullCanvas;
import com.nokia.mid.ui.TextEditor;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Graphics;

/**
 * A suite that ships stubs of a vendor API in the vendor's packages, as games built for several
 * phones do: a class the system has (its own stands, so the suite's subclass extends the real
 * one) and one it lacks (the suite's stub serves).
 */
public class Main {
    static class Game extends FullCanvas {
        protected void paint(Graphics g) {
        }
    }

    public static void main(String[] args) {
        try {
            System.out.println("a subclass of the system's FullCanvas: " + Game.class.getName() + ", a Canvas: "
                + Canvas.class.isAssignableFrom(Game.class));
        } catch (Throwable t) {
            System.out.println("a subclass of the system's FullCanvas: " + t.getClass().getName());
        }
        try {
            System.out.println("the suite's own class in the vendor's package: "
                + TextEditor.createTextEditor(7).getMaxSize());
        } catch (Throwable t) {
            System.out.println("the suite's own class in the vendor's package: " + t.getClass().getName());
        }
    }
}

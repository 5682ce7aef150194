package mivoforms;

import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.List;
import javax.microedition.midlet.MIDlet;

/**
 * An IMPLICIT List whose rows hold images of three sizes and none (their texts start at one x)
 * under a title too long for its bar (cut with an ellipsis); choosing a row shows a Form whose
 * Hebrew title is too long too (it keeps its first words, the ellipsis at its left).
 */
public class RowsMIDlet extends MIDlet implements CommandListener {
    private Display display;
    private List list;

    protected void startApp() {
        display = Display.getDisplay(this);
        list = new List("Settings of the application and of its many parts", List.IMPLICIT);
        list.append("Sound", square(0xC03030, 16, 16));
        list.append("Network and connections", square(0x3050D0, 30, 22));
        list.append("No image here", null);
        list.append("Display", square(0x30A040, 8, 8));
        list.append("A row whose text is long enough to wrap onto a second line", square(0xD0A020, 12, 20));
        list.setCommandListener(this);
        display.setCurrent(list);
    }

    /** An immutable image of one colour with a dark frame, w x h. */
    static Image square(int colour, int w, int h) {
        Image m = Image.createImage(w, h);
        Graphics g = m.getGraphics();
        g.setColor(colour);
        g.fillRect(0, 0, w, h);
        g.setColor(0x202020);
        g.drawRect(0, 0, w - 1, h - 1);
        return Image.createImage(m);
    }

    public void commandAction(Command c, Displayable d) {
        if (c == List.SELECT_COMMAND) {
            System.out.println("selected " + list.getString(list.getSelectedIndex()));
            // "Settings of the application and all of its parts", in Hebrew.
            Form f = new Form("\u05d4\u05d2\u05d3\u05e8\u05d5\u05ea \u05e9\u05dc \u05d4\u05d9\u05d9\u05e9\u05d5\u05dd"
                    + " \u05d5\u05e9\u05dc \u05db\u05dc \u05d4\u05d7\u05dc\u05e7\u05d9\u05dd \u05e9\u05dc\u05d5"
                    + " \u05d4\u05e8\u05d1\u05d9\u05dd");
            f.append("The title keeps its first words.");
            display.setCurrent(f);
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

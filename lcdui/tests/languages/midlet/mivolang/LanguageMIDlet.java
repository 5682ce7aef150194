package mivolang;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.StringItem;
import javax.microedition.lcdui.TextField;
import javax.microedition.lcdui.Ticker;
import javax.microedition.midlet.MIDlet;

/**
 * A MIDlet written in one language: a Form with a title, a ticker, a text long enough to wrap, a
 * TextField and an OK command in that language; OK prints the field's characters (as code points:
 * the console is Latin-1) and shows a Canvas of the language's lines in three fonts, which prints
 * each key it hears and whether stringWidth adds up to the characters' widths.
 */
abstract class LanguageMIDlet extends MIDlet implements CommandListener {
    private TextField field;
    private Command ok;

    /** Title, ticker, label, text, field label, field text, OK label. */
    abstract String[] formTexts();

    /** The lines the Canvas draws. */
    abstract String[] lines();

    protected void startApp() {
        String[] t = formTexts();
        Form form = new Form(t[0]);
        form.setTicker(new Ticker(t[1]));
        form.append(new StringItem(t[2], t[3]));
        field = new TextField(t[4], t[5], 40, TextField.ANY);
        form.append(field);
        ok = new Command(t[6], Command.OK, 1);
        form.addCommand(ok);
        form.setCommandListener(this);
        Display.getDisplay(this).setCurrent(form);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void commandAction(Command c, Displayable d) {
        System.out.println("field " + codes(field.getString()));
        Display.getDisplay(this).setCurrent(new Lines());
    }

    static String codes(String s) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            b.append(i == 0 ? "" : " ").append(Integer.toHexString(s.charAt(i)));
        }
        return b.toString();
    }

    class Lines extends Canvas {
        private boolean checked;

        protected void paint(Graphics g) {
            g.setColor(0xffffff);
            g.fillRect(0, 0, getWidth(), getHeight());
            g.setColor(0x000000);
            Font[] fonts = {Font.getFont(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_SMALL), Font.getDefaultFont(),
                Font.getFont(Font.FACE_PROPORTIONAL, Font.STYLE_BOLD, Font.SIZE_LARGE)};
            String[] lines = lines();
            int y = 2;
            for (int f = 0; f < fonts.length; f++) {
                g.setFont(fonts[f]);
                for (int i = 0; i < lines.length; i++) {
                    g.drawString(lines[i], 2, y, Graphics.TOP | Graphics.LEFT);
                    if (!checked) {
                        int sum = 0;
                        for (int k = 0; k < lines[i].length(); k++) {
                            sum += fonts[f].charWidth(lines[i].charAt(k));
                        }
                        System.out.println("font " + f + " line " + i + ": stringWidth "
                            + (fonts[f].stringWidth(lines[i]) == sum ? "=" : "!=") + " sum of charWidth");
                    }
                    y += fonts[f].getHeight();
                }
            }
            checked = true;
        }

        protected void keyPressed(int keyCode) {
            System.out.println("key " + Integer.toHexString(keyCode));
        }
    }
}

package mivotest;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Font;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.StringItem;
import javax.microedition.midlet.MIDlet;

/**
 * Text outside Latin: a Russian and a Greek line (and Ukrainian, Vietnamese, arrows and box
 * drawing) on a Canvas, then, after any key, the same words as a Form's title, items and command.
 * For every font the Canvas uses it prints whether stringWidth equals the sum of charWidth; the
 * pictures show whether any letter fell back to '?'.
 */
public class ScriptsMIDlet extends MIDlet {
    static final String RUSSIAN = "\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440!";
    static final String GREEK = "\u0393\u03b5\u03b9\u03ac \u03c3\u03bf\u03c5 \u03ba\u03cc\u03c3\u03bc\u03b5";
    static final String UKRAINIAN = "\u0407\u0436\u0430\u043a \u0456 \u0491\u0443\u0441\u043a\u0430";
    static final String VIETNAMESE = "Ti\u1ebfng Vi\u1ec7t";
    static final String SYMBOLS = "\u2190\u2191\u2192\u2193 \u2500\u2502\u250c\u2510 \u2264\u2260\u221e";
    static final String[] LINES = {RUSSIAN, GREEK, UKRAINIAN, VIETNAMESE, SYMBOLS};

    protected void startApp() {
        Display.getDisplay(this).setCurrent(new Page());
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    static void checkWidths(Font f, String name) {
        for (int i = 0; i < LINES.length; i++) {
            String s = LINES[i];
            int sum = 0;
            for (int k = 0; k < s.length(); k++) {
                sum += f.charWidth(s.charAt(k));
            }
            System.out.println(name + " line " + i + ": stringWidth " + (f.stringWidth(s) == sum ? "=" : "!=")
                + " sum of charWidth");
        }
    }

    class Page extends Canvas {
        private boolean checked;

        protected void paint(Graphics g) {
            g.setColor(0xffffff);
            g.fillRect(0, 0, getWidth(), getHeight());
            g.setColor(0x000000);
            Font[] fonts = {Font.getDefaultFont(), Font.getFont(Font.FACE_PROPORTIONAL, Font.STYLE_BOLD, Font.SIZE_LARGE),
                Font.getFont(Font.FACE_MONOSPACE, Font.STYLE_PLAIN, Font.SIZE_SMALL)};
            int y = 2;
            for (int f = 0; f < fonts.length; f++) {
                g.setFont(fonts[f]);
                for (int i = 0; i < LINES.length; i++) {
                    g.drawString(LINES[i], 2, y, Graphics.TOP | Graphics.LEFT);
                    y += fonts[f].getHeight();
                }
                if (!checked) checkWidths(fonts[f], "font " + f);
            }
            checked = true;
        }

        protected void keyPressed(int keyCode) {
            Form form = new Form("\u0422\u0435\u0441\u0442 \u0393\u03c1\u03b1\u03bc\u03bc\u03ac\u03c4\u03c9\u03bd");
            form.append(new StringItem("\u0420\u0443\u0441\u0441\u043a\u0438\u0439", RUSSIAN));
            form.append(new StringItem("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", GREEK));
            form.append(new StringItem(null, UKRAINIAN + " " + VIETNAMESE));
            form.addCommand(new Command("\u041d\u0430\u0437\u0430\u0434", Command.BACK, 1));
            Display.getDisplay(ScriptsMIDlet.this).setCurrent(form);
        }
    }
}

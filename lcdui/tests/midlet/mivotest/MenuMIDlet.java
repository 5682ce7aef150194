package mivotest;

import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.TextBox;
import javax.microedition.lcdui.TextField;
import javax.microedition.midlet.MIDlet;

/**
 * A game that opens its menu from keyPressed the way many do: repaint(); serviceRepaints();
 * setCurrent(menu); repaint(); serviceRepaints(). The second paint's flush comes right after the
 * first and is held back; the menu must not get the game's picture when it goes out late.
 *
 * Keys on the game: 1 to 4 open a List, a Form, a TextBox or an Alert that way; 5 to 8 open the
 * same screens with setCurrent alone (the pictures to compare with). Back (the Alert's Done)
 * returns to the game.
 */
public class MenuMIDlet extends MIDlet implements CommandListener {
    Display display;
    Game game;
    Displayable[] menus;
    final Command back = new Command("Back", Command.BACK, 1);

    protected void startApp() {
        if (display != null) {
            return;
        }
        display = Display.getDisplay(this);
        game = new Game();
        List list = new List("Menu", List.IMPLICIT, new String[] {"Resume", "Options", "Quit"}, null);
        Form form = new Form("Options");
        form.append("Sound: on");
        form.append("Level: 3");
        TextBox box = new TextBox("Name", "Player", 20, TextField.ANY);
        Alert alert = new Alert("Paused", "The game is paused.", null, null);
        alert.setTimeout(Alert.FOREVER);
        menus = new Displayable[] {list, form, box, alert};
        for (int i = 0; i < 3; i++) {
            menus[i].addCommand(back);
            menus[i].setCommandListener(this);
        }
        display.setCurrent(game);
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void commandAction(Command c, Displayable d) {
        display.setCurrent(game);
    }

    final class Game extends Canvas {
        int paints;

        Game() {
            setFullScreenMode(true);
        }

        protected void paint(Graphics g) {
            paints++;
            g.setColor(0xC03030);
            g.fillRect(0, 0, getWidth(), getHeight());
            g.setColor(0xFFFF00);
            g.fillRect(20, 20 + 10 * (paints % 10), 40, 40);
        }

        protected void keyPressed(int key) {
            int n = key - '1';
            if (n >= 0 && n < 4) {
                System.out.println("menu " + menus[n].getTitle() + " from keyPressed");
                repaint();
                serviceRepaints();
                display.setCurrent(menus[n]);
                repaint();
                serviceRepaints();
            } else if (n >= 4 && n < 8) {
                System.out.println("menu " + menus[n - 4].getTitle());
                display.setCurrent(menus[n - 4]);
            }
        }
    }
}

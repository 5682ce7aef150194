package mivoforms;

import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.CustomItem;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.ImageItem;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.ItemCommandListener;
import javax.microedition.lcdui.Spacer;
import javax.microedition.lcdui.StringItem;
import javax.microedition.midlet.MIDlet;

/**
 * A gallery as applications built them: thumbnails as ImageItems in every layout and appearance
 * (the HYPERLINK and BUTTON ones with item commands), a 3 x 3 grid CustomItem whose arrows move a
 * cursor inside it until they reach its edge, and a Form the MIDlet changes while it shows (Edit:
 * insert, set and delete; Find: Display.setCurrentItem of the grid). Every command and every
 * traversal the grid hears is printed.
 */
public class GalleryMIDlet extends MIDlet implements CommandListener, ItemCommandListener {
    private final Command edit = new Command("Edit", Command.SCREEN, 1);
    private final Command find = new Command("Find", Command.SCREEN, 2);
    private final Command open = new Command("Open", Command.ITEM, 1);
    private Form form;
    private Grid grid;
    private int edits;

    protected void startApp() {
        if (form != null) {
            return;
        }
        form = new Form("Gallery");
        String[] names = {"left", "right", "center", "default", "expand", "before", "after"};
        int[] layouts = {Item.LAYOUT_LEFT, Item.LAYOUT_RIGHT, Item.LAYOUT_CENTER, Item.LAYOUT_DEFAULT,
                         Item.LAYOUT_EXPAND, Item.LAYOUT_NEWLINE_BEFORE, Item.LAYOUT_NEWLINE_AFTER};
        int[] modes = {Item.PLAIN, Item.HYPERLINK, Item.BUTTON};
        for (int i = 0; i < names.length; i++) {
            ImageItem item = new ImageItem(null, thumb(0x204080 + 0x181008 * i), layouts[i], names[i], modes[i % 3]);
            if (modes[i % 3] != Item.PLAIN) {
                item.setDefaultCommand(open);
                item.setItemCommandListener(this);
            }
            form.append(item);
        }
        form.append(new ImageItem("Labelled", thumb(0x808080), Item.LAYOUT_DEFAULT, "labelled", Item.BUTTON));
        form.append(new Spacer(200, 8));
        grid = new Grid();
        form.append(grid);
        form.append(new StringItem("End", "after the grid"));
        form.addCommand(edit);
        form.addCommand(find);
        form.setCommandListener(this);
        Display.getDisplay(this).setCurrent(form);
    }

    private static Image thumb(int rgb) {
        Image img = Image.createImage(32, 24);
        Graphics g = img.getGraphics();
        g.setColor(rgb);
        g.fillRect(0, 0, 32, 24);
        g.setColor(0xFFFFFF);
        g.drawRect(0, 0, 31, 23);
        return img;
    }

    public void commandAction(Command c, Displayable d) {
        if (c == find) {
            Display.getDisplay(this).setCurrentItem(grid);
            System.out.println("find");
            return;
        }
        edits++;
        if (edits == 1) {
            form.insert(0, new StringItem(null, "Inserted first\n"));
        } else if (edits == 2) {
            form.set(1, new StringItem(null, "Set in place of left\n"));
        } else {
            form.delete(0);
        }
        System.out.println("edit " + edits + ", size " + form.size() + ", first " + label(form.get(0)));
    }

    private static String label(Item item) {
        return item instanceof StringItem ? ((StringItem) item).getText().trim() : ((ImageItem) item).getAltText();
    }

    public void commandAction(Command c, Item item) {
        System.out.println("item command " + c.getLabel() + " on " + label(item));
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    /** Three columns of cells; the arrows move the cursor, which leaves at the grid's edges. */
    static final class Grid extends CustomItem {
        private static final int CELL = 20;
        private int col;
        private int row;
        private int width = -1;
        private boolean inside;

        Grid() {
            super("Grid");
        }

        protected int getMinContentWidth() {
            return 3 * CELL;
        }

        protected int getMinContentHeight() {
            return 3 * CELL;
        }

        protected int getPrefContentWidth(int height) {
            return 3 * CELL + 1;
        }

        protected int getPrefContentHeight(int w) {
            return 3 * CELL + 1;
        }

        protected void sizeChanged(int w, int h) {
            if (w != width) {
                System.out.println("grid size " + w + "x" + h);
                width = w;
            }
        }

        protected boolean traverse(int dir, int viewportWidth, int viewportHeight, int[] visRect) {
            if (!inside) {
                inside = true;
                System.out.println("grid entered at " + col + "," + row);
                return true;
            }
            int c = col, r = row;
            if (dir == Canvas.LEFT) {
                c--;
            } else if (dir == Canvas.RIGHT) {
                c++;
            } else if (dir == Canvas.UP) {
                r--;
            } else if (dir == Canvas.DOWN) {
                r++;
            } else {
                return true;
            }
            if (c < 0 || c > 2 || r < 0 || r > 2) {
                System.out.println("grid left at " + col + "," + row);
                return false;
            }
            col = c;
            row = r;
            visRect[0] = col * CELL;
            visRect[1] = row * CELL;
            visRect[2] = CELL;
            visRect[3] = CELL;
            System.out.println("grid cell " + col + "," + row);
            repaint();
            return true;
        }

        protected void traverseOut() {
            inside = false;
            System.out.println("grid out");
        }

        protected void keyPressed(int keyCode) {
            if (getGameAction(keyCode) == Canvas.FIRE) {
                System.out.println("grid fire at " + col + "," + row);
            }
        }

        protected void paint(Graphics g, int w, int h) {
            g.setColor(0x000000);
            for (int i = 0; i <= 3; i++) {
                g.drawLine(i * CELL, 0, i * CELL, 3 * CELL);
                g.drawLine(0, i * CELL, 3 * CELL, i * CELL);
            }
            g.setColor(0x3070D0);
            g.fillRect(col * CELL + 2, row * CELL + 2, CELL - 3, CELL - 3);
        }
    }
}

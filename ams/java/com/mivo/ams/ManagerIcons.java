package com.mivo.ams;

import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

/**
 * The manager's icons drawn in code, asked after the base directory's files: a device without
 * icon files still shows folders and suites apart. Each image is drawn once and kept.
 */
final class ManagerIcons extends IconLoader.Source {
    static final int SIZE = 16;
    private static final String[] NAMES = {
        "_folder_8.png", "_folder_8_2.png", "_suite_8.png", "_single_8.png", "_empty.png", "_dt_8.png",
        "_compiling.png", "_dukeok_8.png",
    };
    private final Image[] drawn = new Image[NAMES.length];

    public synchronized Image getImage(String name) {
        for (int i = 0; i < NAMES.length; i++) {
            if (NAMES[i].equals(name)) {
                if (drawn[i] == null) {
                    drawn[i] = draw(i);
                }
                return drawn[i];
            }
        }
        return null;
    }

    private static Image draw(int which) {
        Image image = Image.createImage(SIZE, SIZE);
        Graphics g = image.getGraphics();
        g.setColor(0xFFFFFF);
        g.fillRect(0, 0, SIZE, SIZE);
        switch (which) {
        case 0:
        case 1:
            // A folder: a tab over a body; deeper folders are a shade darker.
            g.setColor(which == 0 ? 0xE8B030 : 0xC08818);
            g.fillRect(1, 3, 6, 2);
            g.fillRect(1, 5, 14, 9);
            g.setColor(0x805810);
            g.drawRect(1, 5, 13, 8);
            break;
        case 2:
            // A suite: a box of three blocks.
            g.setColor(0x3070C0);
            g.fillRect(2, 2, 5, 5);
            g.fillRect(9, 2, 5, 5);
            g.fillRect(2, 9, 12, 5);
            break;
        case 3:
            // One application: a phone.
            g.setColor(0x404040);
            g.fillRoundRect(4, 1, 8, 14, 3, 3);
            g.setColor(0x60C060);
            g.fillRect(5, 3, 6, 6);
            break;
        case 4:
            break;
        case 5:
            // Downloading: an arrow into a tray.
            g.setColor(0x3070C0);
            g.fillRect(7, 1, 2, 8);
            g.fillTriangle(3, 8, 12, 8, 8, 12);
            g.setColor(0x404040);
            g.fillRect(2, 13, 12, 2);
            break;
        case 6:
            // Compiling: a gear-like ring.
            g.setColor(0x808080);
            g.fillArc(2, 2, 12, 12, 0, 360);
            g.setColor(0xFFFFFF);
            g.fillArc(5, 5, 6, 6, 0, 360);  // the hole
            break;
        default:
            // A warning sign.
            g.setColor(0xD03020);
            g.fillTriangle(8, 1, 1, 14, 15, 14);
            g.setColor(0xFFFFFF);
            g.fillRect(7, 5, 2, 5);
            g.fillRect(7, 11, 2, 2);
            break;
        }
        // White is the paper: it becomes transparent, so a highlighted row shows through.
        int[] argb = new int[SIZE * SIZE];
        image.getRGB(argb, 0, SIZE, 0, 0, SIZE, SIZE);
        for (int i = 0; i < argb.length; i++) {
            if ((argb[i] & 0xFFFFFF) == 0xFFFFFF) {
                argb[i] = 0;
            }
        }
        return Image.createRGBImage(argb, SIZE, SIZE, true);
    }
}

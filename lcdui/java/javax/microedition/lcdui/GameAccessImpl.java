package javax.microedition.lcdui;

import com.mivo.midp.lcdui.GameAccess;
import com.mivo.midp.lcdui.RotatingImagePair;

/** GameCanvas's way into Canvas and the peer bridge. */
final class GameAccessImpl extends GameAccess {
    public void setSuppressKeyEvents(Canvas c, boolean suppress) {
        c.setSuppressKeyEvents(suppress);
    }

    public int keyStates(Canvas c) {
        synchronized (Display.lcduiLock) {
            return c.display == null ? 0 : c.getKeyStatesLatched();
        }
    }

    public boolean isShown(Canvas c) {
        return c.isShown();
    }

    public int fullWidth() {
        return NativePeerBridge.displayableWidth();
    }

    public int fullHeight() {
        return NativePeerBridge.displayableHeight(true);
    }

    public void flush(Canvas c, Image image, int x, int y, int w, int h, boolean whole) {
        synchronized (c.getGraphicsLock()) {
            synchronized (Display.lcduiLock) {
                if (c.display == null || c.display.peer == null) {
                    return;
                }
                c.display.peer.repaint.flushGraphics(c, image, x, y, w, h, whole);
            }
        }
    }

    public void drawTiles(Graphics g, Image tiles, int[] tileX, int[] tileY, int[] cells, int across, int down,
                          int x, int y, int w, int h) {
        g.drawTiles(tiles, tileX, tileY, cells, across, down, x, y, w, h);
    }

    public void setBuffer(Canvas c, RotatingImagePair buffer) {
        c.gameBuffer = buffer;
    }

    public void retarget(Graphics g, Image image) {
        g.setSize(image.getWidth(), image.getHeight());
        g.setTarget(image);
    }

    public void paint(Canvas c, Graphics g, Image image) {
        synchronized (Display.lcduiLock) {
            if (c.display != null) {
                g.drawImage(image, 0, 0, Graphics.TOP | Graphics.LEFT);
            }
        }
    }
}

package com.nokia.mid.ui;

import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

import com.mivo.nokia.NokiaGraphicsImpl;

/** The entry to DirectGraphics and two factories of mutable images. */
public class DirectUtils {
    /** A new DirectGraphics over g on every call (null for null). */
    public static DirectGraphics getDirectGraphics(Graphics g) {
        return g == null ? null : new NokiaGraphicsImpl(g);
    }

    /** The decoded image drawn into a mutable image of its size (transparent parts stay white). */
    public static Image createImage(byte[] imageData, int imageOffset, int imageLength) {
        Image decoded = Image.createImage(imageData, imageOffset, imageLength);
        Image image = Image.createImage(decoded.getWidth(), decoded.getHeight());
        image.getGraphics().drawImage(decoded, 0, 0, Graphics.TOP | Graphics.LEFT);
        return image;
    }

    /**
     * A mutable image filled with the colour. Alpha 0 gives a transparent image (games draw
     * sprites into it): what is drawn into it shows, the rest stays see-through. Other alphas give
     * the colour opaque.
     */
    public static Image createImage(int width, int height, int argbColor) {
        if (width < 1 || height < 1) {
            throw new IllegalArgumentException();
        }
        Image image = Image.createImage(width, height);
        if ((argbColor >>> 24) == 0) {
            NokiaGraphicsImpl.makeTransparent(image);
            return image;
        }
        Graphics g = image.getGraphics();
        g.setColor(argbColor);
        g.fillRect(0, 0, width, height);
        return image;
    }
}

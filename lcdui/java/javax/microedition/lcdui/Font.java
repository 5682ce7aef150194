package javax.microedition.lcdui;

import java.util.Hashtable;

/**
 * A face, style and size whose metrics come from the text layer. Fonts are shared through a cache
 * keyed by face | style | size and live for the whole run. The instance fields are the record
 * the text natives read (graphics/java_objects.h: FontObject): do not reorder them.
 */
public final class Font {
    public static final int STYLE_PLAIN = 0;
    public static final int STYLE_BOLD = 1;
    public static final int STYLE_ITALIC = 2;
    public static final int STYLE_UNDERLINED = 4;
    public static final int SIZE_SMALL = 8;
    public static final int SIZE_MEDIUM = 0;
    public static final int SIZE_LARGE = 16;
    public static final int FACE_SYSTEM = 0;
    public static final int FACE_MONOSPACE = 32;
    public static final int FACE_PROPORTIONAL = 64;
    public static final int FONT_STATIC_TEXT = 0;
    public static final int FONT_INPUT_TEXT = 1;

    private static final Font DEFAULT = new Font(FACE_SYSTEM, STYLE_PLAIN, SIZE_MEDIUM);
    private static final Hashtable cache = new Hashtable(4);

    // --- the record the natives read
    private final int face;
    private final int style;
    private final int size;
    private int baseline;
    private int height;
    // --- end of the record

    private Font(int face, int style, int size) {
        this.face = face;
        this.style = style;
        this.size = size;
        init(face, style, size);
    }

    /** Sets baseline and height from the text layer's metrics of this face, style and size. */
    private native void init(int face, int style, int size);

    public static Font getFont(int specifier) {
        if (specifier != FONT_STATIC_TEXT && specifier != FONT_INPUT_TEXT) {
            throw new IllegalArgumentException();
        }
        return DEFAULT;
    }

    public static Font getDefaultFont() {
        return DEFAULT;
    }

    public static Font getFont(int face, int style, int size) {
        if ((face != FACE_SYSTEM && face != FACE_MONOSPACE && face != FACE_PROPORTIONAL) || (style & ~7) != 0
                || (size != SIZE_MEDIUM && size != SIZE_SMALL && size != SIZE_LARGE)) {
            throw new IllegalArgumentException();
        }
        synchronized (cache) {
            Integer key = new Integer(face | style | size);
            Font f = (Font) cache.get(key);
            if (f == null) {
                f = new Font(face, style, size);
                cache.put(key, f);
            }
            return f;
        }
    }

    public int getStyle() {
        return style;
    }

    public int getSize() {
        return size;
    }

    public int getFace() {
        return face;
    }

    public boolean isPlain() {
        return style == STYLE_PLAIN;
    }

    public boolean isBold() {
        return (style & STYLE_BOLD) != 0;
    }

    public boolean isItalic() {
        return (style & STYLE_ITALIC) != 0;
    }

    public boolean isUnderlined() {
        return (style & STYLE_UNDERLINED) != 0;
    }

    public int getHeight() {
        return height;
    }

    public int getBaselinePosition() {
        return baseline;
    }

    public native int charWidth(char ch);

    public native int charsWidth(char[] ch, int offset, int length);

    public native int stringWidth(String str);

    public native int substringWidth(String str, int offset, int len);
}

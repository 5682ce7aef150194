package javax.microedition.lcdui;

import com.mivo.util.UnsyncVector;

/**
 * The elements and selection of a List or ChoiceGroup: strings, images as given, their immutable
 * snapshots (what the native side shows), fonts and the fit policy. Java state only: the owner
 * holds the library's lock around every call and tells its peer.
 */
abstract class ChoiceModel {
    int choiceType;
    int fitPolicy;
    UnsyncVector strings = new UnsyncVector(10, 0);
    UnsyncVector images = new UnsyncVector(10, 0);
    UnsyncVector imageSnapshots = new UnsyncVector(10, 0);
    Font[] fonts;

    ChoiceModel(int choiceType) {
        this.choiceType = choiceType;
    }

    static ChoiceModel create(int choiceType) {
        return choiceType == Choice.MULTIPLE ? (ChoiceModel) new MultipleChoiceModel(choiceType)
                                             : new SingleChoiceModel(choiceType);
    }

    void init(String[] s, Image[] img) {
        if (s == null) {
            return;
        }
        if (img != null && img.length != s.length) {
            throw new IllegalArgumentException();
        }
        for (int i = 0; i < s.length; i++) {
            if (s[i] == null) {
                throw new NullPointerException();
            }
        }
        for (int i = 0; i < s.length; i++) {
            append(s[i], img == null ? null : img[i]);
        }
    }

    int append(String s, Image img) {
        if (s == null) {
            throw new NullPointerException();
        }
        strings.addElement(s);
        images.addElement(img);
        imageSnapshots.addElement(Image.snapshot(img));
        return strings.size() - 1;
    }

    void insertStorage(int i, String s, Image img) {
        if (s == null) {
            throw new NullPointerException();
        }
        if (i < 0 || i > strings.size()) {
            throw new ArrayIndexOutOfBoundsException();
        }
        strings.insertElementAt(s, i);
        images.insertElementAt(img, i);
        imageSnapshots.insertElementAt(Image.snapshot(img), i);
        if (fonts != null && i < fonts.length) {
            // The array grows by one: the last element keeps its font.
            Font[] grown = new Font[fonts.length + 1];
            System.arraycopy(fonts, 0, grown, 0, i);
            System.arraycopy(fonts, i, grown, i + 1, fonts.length - i);
            fonts = grown;
        }
    }

    void set(int i, String s, Image img) {
        if (s == null) {
            throw new NullPointerException();
        }
        checkIndex(i);
        strings.setElementAt(s, i);
        images.setElementAt(img, i);
        imageSnapshots.setElementAt(Image.snapshot(img), i);
    }

    void deleteStorage(int i) {
        checkIndex(i);
        strings.removeElementAt(i);
        images.removeElementAt(i);
        imageSnapshots.removeElementAt(i);
        if (fonts != null && i < fonts.length) {
            System.arraycopy(fonts, i + 1, fonts, i, fonts.length - i - 1);
            fonts[fonts.length - 1] = null;
        }
    }

    void deleteAllStorage() {
        strings.removeAllElements();
        images.removeAllElements();
        imageSnapshots.removeAllElements();
        fonts = null;
    }

    private void checkIndex(int i) {
        if (i < 0 || i >= strings.size()) {
            throw new ArrayIndexOutOfBoundsException();
        }
    }

    private void checkRange(int i) {
        if (i < 0 || i >= strings.size()) {
            throw new IndexOutOfBoundsException();
        }
    }

    String getString(int i) {
        checkIndex(i);
        return (String) strings.elementAt(i);
    }

    Image getImage(int i) {
        checkIndex(i);
        return (Image) images.elementAt(i);
    }

    Image getSnapshot(int i) {
        return (Image) imageSnapshots.elementAt(i);
    }

    int size() {
        return strings.size();
    }

    void setFitPolicy(int p) {
        if (p < Choice.TEXT_WRAP_DEFAULT || p > Choice.TEXT_WRAP_OFF) {
            throw new IllegalArgumentException();
        }
        fitPolicy = p;
    }

    int getFitPolicy() {
        return fitPolicy;
    }

    void setFont(int i, Font f) {
        checkRange(i);
        if (f == null && (fonts == null || i > fonts.length)) {
            return;
        }
        if (fonts == null || i >= fonts.length) {
            Font[] grown = new Font[size()];
            if (fonts != null) {
                System.arraycopy(fonts, 0, grown, 0, Math.min(fonts.length, grown.length));
            }
            fonts = grown;
        }
        fonts[i] = f;
    }

    Font getFont(int i) {
        checkRange(i);
        return fonts != null && i < fonts.length ? fonts[i] : null;
    }

    int getSelectedFlags(boolean[] flags) {
        if (flags == null) {
            throw new NullPointerException();
        }
        if (flags.length < size()) {
            throw new IllegalArgumentException();
        }
        return getSelectedFlagsImpl(flags);
    }

    boolean isSelected(int i) {
        checkRange(i);
        return isSelectedImpl(i);
    }

    void setSelectedFlags(boolean[] flags) {
        if (flags == null) {
            throw new NullPointerException();
        }
        if (flags.length < size()) {
            throw new IllegalArgumentException();
        }
        setSelectedFlagsImpl(flags, 0, size());
    }

    void setSelectedIndex(int i, boolean selected) {
        checkRange(i);
        setSelectedIndexImpl(i, selected);
    }

    abstract void delete(int i);

    abstract void deleteAll();

    abstract void insert(int i, String s, Image img);

    abstract int getSelectedFlagsImpl(boolean[] flags);

    abstract int getSelectedIndex();

    abstract boolean isSelectedImpl(int i);

    abstract void setSelectedFlagsImpl(boolean[] flags, int offset, int count);

    abstract void setSelectedIndexImpl(int i, boolean selected);
}

package javax.microedition.lcdui;

/**
 * A form item of choices over the choice model; IMPLICIT is refused and POPUP behaves as
 * exclusive. A selection the user makes in the native control notifies the Form's listener.
 */
public class ChoiceGroup extends Item implements Choice {
    ChoiceModel model;

    public ChoiceGroup(String label, int choiceType) {
        this(label, choiceType, new String[0], null);
    }

    public ChoiceGroup(String label, int choiceType, String[] stringElements, Image[] imageElements) {
        super(label);
        if (choiceType != EXCLUSIVE && choiceType != MULTIPLE && choiceType != POPUP) {
            throw new IllegalArgumentException();
        }
        if (stringElements == null) {
            throw new NullPointerException();
        }
        model = ChoiceModel.create(choiceType);
        model.init(stringElements, imageElements);
    }

    public int append(String stringPart, Image imagePart) {
        synchronized (Display.lcduiLock) {
            int i = model.append(stringPart, imagePart);
            valueChanged();
            return i;
        }
    }

    public void insert(int elementNum, String stringPart, Image imagePart) {
        synchronized (Display.lcduiLock) {
            model.insert(elementNum, stringPart, imagePart);
            valueChanged();
        }
    }

    public void set(int elementNum, String stringPart, Image imagePart) {
        synchronized (Display.lcduiLock) {
            model.set(elementNum, stringPart, imagePart);
            valueChanged();
        }
    }

    public void delete(int elementNum) {
        synchronized (Display.lcduiLock) {
            model.delete(elementNum);
            valueChanged();
        }
    }

    public void deleteAll() {
        synchronized (Display.lcduiLock) {
            model.deleteAll();
            valueChanged();
        }
    }

    public void setFitPolicy(int fitPolicy) {
        synchronized (Display.lcduiLock) {
            model.setFitPolicy(fitPolicy);
            valueChanged();
        }
    }

    public int getFitPolicy() {
        synchronized (Display.lcduiLock) {
            return model.getFitPolicy();
        }
    }

    public void setFont(int elementNum, Font font) {
        synchronized (Display.lcduiLock) {
            model.setFont(elementNum, font);
            valueChanged();
        }
    }

    public Font getFont(int elementNum) {
        synchronized (Display.lcduiLock) {
            Font f = model.getFont(elementNum);
            return f != null ? f : Font.getFont(0, 0, 0);
        }
    }

    public String getString(int elementNum) {
        synchronized (Display.lcduiLock) {
            return model.getString(elementNum);
        }
    }

    public Image getImage(int elementNum) {
        synchronized (Display.lcduiLock) {
            return model.getImage(elementNum);
        }
    }

    public int getSelectedFlags(boolean[] selectedArray_return) {
        synchronized (Display.lcduiLock) {
            return model.getSelectedFlags(selectedArray_return);
        }
    }

    public int getSelectedIndex() {
        synchronized (Display.lcduiLock) {
            return model.getSelectedIndex();
        }
    }

    public boolean isSelected(int elementNum) {
        synchronized (Display.lcduiLock) {
            return model.isSelected(elementNum);
        }
    }

    public void setSelectedFlags(boolean[] selectedArray) {
        synchronized (Display.lcduiLock) {
            model.setSelectedFlags(selectedArray);
            valueChanged();
        }
    }

    public void setSelectedIndex(int elementNum, boolean selected) {
        synchronized (Display.lcduiLock) {
            model.setSelectedIndex(elementNum, selected);
            valueChanged();
        }
    }

    public int size() {
        synchronized (Display.lcduiLock) {
            return model.size();
        }
    }

    void setSelectedFlagsInternal(boolean[] flags, int offset, int count) {
        synchronized (Display.lcduiLock) {
            model.setSelectedFlagsImpl(flags, offset, count);
        }
        fireItemStateChanged();
    }

    void setSelectedIndexInternal(int i, boolean selected) {
        synchronized (Display.lcduiLock) {
            if (i < 0 || i >= model.size()) {
                return;
            }
            model.setSelectedIndexImpl(i, selected);
            fireItemStateChanged();
        }
    }
}

package javax.microedition.lcdui;

/**
 * A form item of choices over the choice model; IMPLICIT is refused and POPUP behaves as
 * exclusive. A selection the user makes in the native control notifies the Form's listener.
 */
public class ChoiceGroup extends Item implements Choice {
    ChoiceModel model;
    private final ChoiceElements elements;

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
        elements = new ChoiceElements(choiceType, stringElements, imageElements, new ChoiceElements.Owner() {
            void changed() {
                valueChanged();
            }
        });
        model = elements.model;
    }

    public int append(String stringPart, Image imagePart) {
        return elements.append(stringPart, imagePart);
    }

    public void insert(int elementNum, String stringPart, Image imagePart) {
        elements.insert(elementNum, stringPart, imagePart);
    }

    public void set(int elementNum, String stringPart, Image imagePart) {
        elements.set(elementNum, stringPart, imagePart);
    }

    public void delete(int elementNum) {
        elements.delete(elementNum);
    }

    public void deleteAll() {
        elements.deleteAll();
    }

    public void setFitPolicy(int fitPolicy) {
        elements.setFitPolicy(fitPolicy);
    }

    public int getFitPolicy() {
        return elements.getFitPolicy();
    }

    public void setFont(int elementNum, Font font) {
        elements.setFont(elementNum, font);
    }

    public Font getFont(int elementNum) {
        return elements.getFont(elementNum);
    }

    public String getString(int elementNum) {
        return elements.getString(elementNum);
    }

    public Image getImage(int elementNum) {
        return elements.getImage(elementNum);
    }

    public int getSelectedFlags(boolean[] selectedArray_return) {
        return elements.getSelectedFlags(selectedArray_return);
    }

    public int getSelectedIndex() {
        return elements.getSelectedIndex();
    }

    public boolean isSelected(int elementNum) {
        return elements.isSelected(elementNum);
    }

    public void setSelectedFlags(boolean[] selectedArray) {
        elements.setSelectedFlags(selectedArray);
    }

    public void setSelectedIndex(int elementNum, boolean selected) {
        elements.setSelectedIndex(elementNum, selected);
    }

    public int size() {
        return elements.size();
    }

    void setSelectedIndexInternal(int i, boolean selected) {
        if (elements.setSelectedIndexInternal(i, selected)) {
            fireItemStateChanged();
        }
    }
}

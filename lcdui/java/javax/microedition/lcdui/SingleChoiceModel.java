package javax.microedition.lcdui;

/** EXCLUSIVE, IMPLICIT and POPUP: one selected element whenever there is an element. */
final class SingleChoiceModel extends ChoiceModel {
    int selectedIndex = -1;

    SingleChoiceModel(int type) {
        super(type);
    }

    int append(String s, Image img) {
        int i = super.append(s, img);
        if (selectedIndex == -1) {
            selectedIndex = 0;
        }
        return i;
    }

    void insert(int i, String s, Image img) {
        insertStorage(i, s, img);
        if (selectedIndex == -1) {
            selectedIndex = 0;
        } else if (selectedIndex >= i) {
            selectedIndex++;
        }
    }

    void delete(int i) {
        deleteStorage(i);
        int n = size();
        if (selectedIndex > i) {
            selectedIndex--;
        } else if (n == 0) {
            selectedIndex = -1;
        } else if (selectedIndex == n) {
            selectedIndex = n - 1;
        }
    }

    void deleteAll() {
        deleteAllStorage();
        selectedIndex = -1;
    }

    int getSelectedFlagsImpl(boolean[] flags) {
        for (int i = 0; i < flags.length; i++) {
            flags[i] = false;
        }
        if (selectedIndex >= 0) {
            flags[selectedIndex] = true;
            return 1;
        }
        return 0;
    }

    int getSelectedIndex() {
        return selectedIndex;
    }

    boolean isSelectedImpl(int i) {
        return i == selectedIndex;
    }

    void setSelectedFlagsImpl(boolean[] flags, int offset, int count) {
        for (int j = offset; j < offset + count; j++) {
            if (flags[j]) {
                selectedIndex = j;
                return;
            }
        }
        selectedIndex = size() == 0 ? -1 : 0;
    }

    void setSelectedIndexImpl(int i, boolean selected) {
        if (selected) {
            selectedIndex = i;
        }
    }
}

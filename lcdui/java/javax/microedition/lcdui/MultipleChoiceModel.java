package javax.microedition.lcdui;

/** MULTIPLE: a flag per element; entries past the flag array count as not selected. */
final class MultipleChoiceModel extends ChoiceModel {
    boolean[] selectedFlags;

    MultipleChoiceModel(int type) {
        super(type);
    }

    void insert(int i, String s, Image img) {
        insertStorage(i, s, img);
        if (selectedFlags != null && i < selectedFlags.length) {
            // The array grows by one, so the last element keeps its selection.
            boolean[] grown = new boolean[selectedFlags.length + 1];
            System.arraycopy(selectedFlags, 0, grown, 0, i);
            System.arraycopy(selectedFlags, i, grown, i + 1, selectedFlags.length - i);
            selectedFlags = grown;
        }
    }

    void delete(int i) {
        deleteStorage(i);
        if (selectedFlags != null && i < selectedFlags.length) {
            System.arraycopy(selectedFlags, i + 1, selectedFlags, i, selectedFlags.length - i - 1);
            selectedFlags[selectedFlags.length - 1] = false;
        }
    }

    void deleteAll() {
        deleteAllStorage();
        selectedFlags = null;
    }

    int getSelectedFlagsImpl(boolean[] flags) {
        int n = selectedFlags == null ? 0 : Math.min(selectedFlags.length, size());
        int count = 0;
        for (int i = 0; i < n; i++) {
            flags[i] = selectedFlags[i];
            if (flags[i]) {
                count++;
            }
        }
        for (int i = n; i < flags.length; i++) {
            flags[i] = false;
        }
        return count;
    }

    int getSelectedIndex() {
        return -1;
    }

    boolean isSelectedImpl(int i) {
        return selectedFlags != null && i < selectedFlags.length && selectedFlags[i];
    }

    void setSelectedFlagsImpl(boolean[] flags, int offset, int count) {
        boolean[] copy = new boolean[offset + count];
        System.arraycopy(flags, offset, copy, offset, count);
        selectedFlags = copy;
    }

    void setSelectedIndexImpl(int i, boolean selected) {
        if (selectedFlags == null) {
            selectedFlags = new boolean[size()];
        } else if (i >= selectedFlags.length) {
            boolean[] grown = new boolean[size()];
            System.arraycopy(selectedFlags, 0, grown, 0, Math.min(selectedFlags.length, grown.length));
            selectedFlags = grown;
        }
        selectedFlags[i] = selected;
    }
}

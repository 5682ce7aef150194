package com.mivo.pim;

import java.util.Hashtable;

import com.mivo.i18n.I18N;

/**
 * The standard fields of each list type: each field's id, data type and label (a personal-data
 * text), in the order the labels are put into a list's table.
 */
final class FieldTable {
    private static final FieldTable CONTACTS = new FieldTable(
        new int[] {106, 100, 103, 105, 104, 107, 108, 109, 115, 116, 117, 118, 101, 114, 110, 112, 111, 113, 102},
        new int[] {5, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 2, 0, 0, 4, 4, 3},
        new int[] {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 12, 13, 1, 14, 15, 16, 17, 18});
    private static final FieldTable EVENTS = new FieldTable(
        new int[] {103, 104, 107, 108, 102, 105, 106, 100, 101},
        new int[] {4, 4, 4, 4, 2, 2, 2, 3, 3},
        new int[] {43, 44, 45, 0, 46, 1, 47, 48, 49});
    private static final FieldTable TODOS = new FieldTable(
        new int[] {104, 107, 108, 100, 105, 102, 103, 106, 101},
        new int[] {4, 4, 4, 3, 3, 2, 2, 2, 1},
        new int[] {50, 51, 0, 52, 53, 54, 55, 1, 56});

    private final int[] fields;
    private final int[] types;
    private final int[] labels;

    private FieldTable(int[] fields, int[] types, int[] labels) {
        this.fields = fields;
        this.types = types;
        this.labels = labels;
    }

    /** The table of a list type: 1 contacts, 2 events, 3 to-dos. */
    static FieldTable of(int listType) {
        return listType == 1 ? CONTACTS : listType == 2 ? EVENTS : TODOS;
    }

    /** The data type of a standard field, -1 for none. */
    int dataType(int field) {
        for (int i = 0; i < fields.length; i++) {
            if (fields[i] == field) {
                return types[i];
            }
        }
        return -1;
    }

    /** Puts every field's label into the table, keyed by the field id. */
    void putLabels(Hashtable table) {
        for (int i = 0; i < fields.length; i++) {
            table.put(new Integer(fields[i]), I18N.getPimText(labels[i]));
        }
    }
}

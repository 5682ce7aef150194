package com.mivo.pim;

import java.util.Hashtable;

import javax.microedition.pim.Contact;
import javax.microedition.pim.Event;
import javax.microedition.pim.PIMItem;
import javax.microedition.pim.ToDo;

import com.mivo.i18n.I18N;

/**
 * The standard fields of each list type: each field's id, data type and label (the number of a
 * personal-data text), one row a field, in the order the labels are put into a list's table.
 */
final class FieldTable {
    private static final FieldTable CONTACTS = new FieldTable(new int[][] {
        {Contact.NAME, PIMItem.STRING_ARRAY, 2},
        {Contact.ADDR, PIMItem.STRING_ARRAY, 3},
        {Contact.EMAIL, PIMItem.STRING, 4},
        {Contact.FORMATTED_NAME, PIMItem.STRING, 5},
        {Contact.FORMATTED_ADDR, PIMItem.STRING, 6},
        {Contact.NICKNAME, PIMItem.STRING, 7},
        {Contact.NOTE, PIMItem.STRING, 8},
        {Contact.ORG, PIMItem.STRING, 9},
        {Contact.TEL, PIMItem.STRING, 10},
        {Contact.TITLE, PIMItem.STRING, 11},
        {Contact.UID, PIMItem.STRING, 0},
        {Contact.URL, PIMItem.STRING, 12},
        {Contact.BIRTHDAY, PIMItem.DATE, 13},
        {Contact.REVISION, PIMItem.DATE, 1},
        {Contact.PHOTO, PIMItem.BINARY, 14},
        {Contact.PUBLIC_KEY, PIMItem.BINARY, 15},
        {Contact.PHOTO_URL, PIMItem.STRING, 16},
        {Contact.PUBLIC_KEY_STRING, PIMItem.STRING, 17},
        {Contact.CLASS, PIMItem.INT, 18},
    });
    private static final FieldTable EVENTS = new FieldTable(new int[][] {
        {Event.LOCATION, PIMItem.STRING, 43},
        {Event.NOTE, PIMItem.STRING, 44},
        {Event.SUMMARY, PIMItem.STRING, 45},
        {Event.UID, PIMItem.STRING, 0},
        {Event.END, PIMItem.DATE, 46},
        {Event.REVISION, PIMItem.DATE, 1},
        {Event.START, PIMItem.DATE, 47},
        {Event.ALARM, PIMItem.INT, 48},
        {Event.CLASS, PIMItem.INT, 49},
    });
    private static final FieldTable TODOS = new FieldTable(new int[][] {
        {ToDo.NOTE, PIMItem.STRING, 50},
        {ToDo.SUMMARY, PIMItem.STRING, 51},
        {ToDo.UID, PIMItem.STRING, 0},
        {ToDo.CLASS, PIMItem.INT, 52},
        {ToDo.PRIORITY, PIMItem.INT, 53},
        {ToDo.COMPLETION_DATE, PIMItem.DATE, 54},
        {ToDo.DUE, PIMItem.DATE, 55},
        {ToDo.REVISION, PIMItem.DATE, 1},
        {ToDo.COMPLETED, PIMItem.BOOLEAN, 56},
    });

    private static final int FIELD = 0;
    private static final int TYPE = 1;
    private static final int LABEL = 2;

    private final int[][] rows;

    private FieldTable(int[][] rows) {
        this.rows = rows;
    }

    /** The table of a list type: 1 contacts, 2 events, 3 to-dos. */
    static FieldTable of(int listType) {
        return listType == 1 ? CONTACTS : listType == 2 ? EVENTS : TODOS;
    }

    /** The data type of a standard field, -1 for none. */
    int dataType(int field) {
        for (int i = 0; i < rows.length; i++) {
            if (rows[i][FIELD] == field) {
                return rows[i][TYPE];
            }
        }
        return -1;
    }

    /** Puts every field's label into the table, keyed by the field id. */
    void putLabels(Hashtable table) {
        for (int i = 0; i < rows.length; i++) {
            table.put(new Integer(rows[i][FIELD]), I18N.getPimText(rows[i][LABEL]));
        }
    }
}

package com.mivo.pim;

import java.util.Enumeration;

import javax.microedition.pim.PIMException;
import javax.microedition.pim.PIMItem;
import javax.microedition.pim.ToDo;
import javax.microedition.pim.ToDoList;

import com.mivo.i18n.I18N;

/** The to-do list and its search by a date field. */
public final class ToDoListImpl extends PIMListImpl implements ToDoList {
    private static final int[] FIELDS = {104, 107, 108, 100, 105, 102, 103, 106, 101};
    private static final int[] TYPES = {4, 4, 4, 3, 3, 2, 2, 2, 1};
    private static final int[] LABELS = {50, 51, 0, 52, 53, 54, 55, 1, 56}; // personal-data texts

    public ToDoListImpl(String name) {
        super(name, 3);
        for (int i = 0; i < FIELDS.length; i++) {
            fieldLabels.put(new Integer(FIELDS[i]), I18N.getPimText(LABELS[i]));
        }
    }

    int standardDataType(int field) {
        for (int i = 0; i < FIELDS.length; i++) {
            if (FIELDS[i] == field) {
                return TYPES[i];
            }
        }
        return -1;
    }

    PIMItemImpl newItem() {
        return new ToDoImpl(this);
    }

    public ToDo createToDo() {
        return new ToDoImpl(this);
    }

    public ToDo importToDo(ToDo item) {
        return new ToDoImpl(this, (PIMItemImpl) item);
    }

    public void removeToDo(ToDo item) throws PIMException {
        if (item == null) {
            throw new NullPointerException();
        }
        removeItem(item);
    }

    public Enumeration items(int field, long startDate, long endDate) throws PIMException {
        checkReadable();
        checkOpen();
        checkFieldValid(field);
        checkFieldSupported(field);
        if (standardDataType(field) != PIMItem.DATE) {
            throw new IllegalArgumentException("Invalid field data type");
        }
        if (startDate > endDate) {
            throw new IllegalArgumentException("End date is less than start date");
        }
        ItemEnumeration e = new ItemEnumeration(this, ItemEnumeration.BY_DATE);
        e.searchField = field;
        e.rangeStart = startDate;
        e.rangeEnd = endDate;
        return e.start();
    }
}

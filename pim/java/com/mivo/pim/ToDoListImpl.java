package com.mivo.pim;

import java.util.Enumeration;

import javax.microedition.pim.PIMException;
import javax.microedition.pim.PIMItem;
import javax.microedition.pim.ToDo;
import javax.microedition.pim.ToDoList;

/** The to-do list and its search by a date field. */
public final class ToDoListImpl extends PIMListImpl implements ToDoList {
    public ToDoListImpl(String name) {
        super(name, 3);
    }

    public ToDo importToDo(ToDo item) {
        return (ToDo) importItem(item);
    }

    public ToDo createToDo() {
        return (ToDo) newItem();
    }

    public void removeToDo(ToDo item) throws PIMException {
        removeItem(item, null);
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

    PIMItemImpl newItem() {
        return new ToDoImpl(this);
    }
}

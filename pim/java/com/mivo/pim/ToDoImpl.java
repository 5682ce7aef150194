package com.mivo.pim;

import javax.microedition.pim.ToDo;

/** A to-do: REVISION 106, UID 108, PRIORITY 0 to 9. */
public final class ToDoImpl extends PIMItemImpl implements ToDo {
    ToDoImpl(PIMListImpl list) {
        super(list, UID, REVISION, CLASS);
    }

    void checkInt(int field, int value) {
        super.checkInt(field, value);
        if (field == PRIORITY && (value < 0 || value > 9)) {
            throw new IllegalArgumentException("Invalid Priority value");
        }
    }
}

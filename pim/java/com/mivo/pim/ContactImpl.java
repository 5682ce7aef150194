package com.mivo.pim;

import javax.microedition.pim.Contact;

/** A contact: REVISION 114, UID 117, and one preferred value per field. */
public final class ContactImpl extends PIMItemImpl implements Contact {
    ContactImpl(PIMListImpl list) {
        super(list, UID, REVISION, CLASS);
    }

    int filterAttributes(int attributes, int field) {
        int attrs = super.filterAttributes(attributes, field);
        if ((attrs & ATTR_PREFERRED) != 0 && getPreferredIndexOf(field) >= 0) {
            attrs &= ~ATTR_PREFERRED;
        }
        return attrs;
    }

    private int getPreferredIndexOf(int field) {
        FieldValues v = container(field);
        for (int i = 0; v != null && i < v.count; i++) {
            if ((v.attributes[i] & ATTR_PREFERRED) != 0) {
                return i;
            }
        }
        return -1;
    }

    public int getPreferredIndex(int field) {
        PIMListImpl fields = list;
        if (fields != null) {
            fields.checkFieldValid(field);
            fields.checkFieldSupported(field);
        }
        return getPreferredIndexOf(field);
    }
}

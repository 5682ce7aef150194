package com.mivo.pim;

import javax.microedition.pim.Contact;
import javax.microedition.pim.ContactList;
import javax.microedition.pim.PIMException;
import javax.microedition.pim.UnsupportedFieldException;

import com.mivo.i18n.I18N;

/** The contact list: its fields, attributes and the two string arrays NAME and ADDR. */
public final class ContactListImpl extends PIMListImpl implements ContactList {
    // Field id, data type, label (a personal-data text); in the order the labels are put into the
    // table.
    private static final int[] FIELDS = {
        106, 100, 103, 105, 104, 107, 108, 109, 115, 116, 117, 118, 101, 114, 110, 112, 111, 113, 102};
    private static final int[] TYPES = {
        5, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 2, 0, 0, 4, 4, 3};
    private static final int[] LABELS = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 12, 13, 1, 14, 15, 16, 17, 18};
    private static final int[] ATTRIBUTES = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
    private static final int[] ATTRIBUTE_LABELS = {19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
    // By element index: ADDR_POBOX .. ADDR_COUNTRY, NAME_FAMILY .. NAME_SUFFIX.
    private static final int[] ADDR_LABELS = {33, 31, 36, 32, 35, 34, 30};
    private static final int[] NAME_LABELS = {37, 38, 39, 40, 41};

    public ContactListImpl(String name) {
        super(name, 1);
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

    boolean isStringArrayField(int field) {
        return field == Contact.NAME || field == Contact.ADDR;
    }

    PIMItemImpl newItem() {
        return new ContactImpl(this);
    }

    public Contact createContact() {
        return new ContactImpl(this);
    }

    public Contact importContact(Contact contact) {
        return new ContactImpl(this, (ContactImpl) contact);
    }

    public void removeContact(Contact contact) throws PIMException {
        if (contact == null) {
            throw new NullPointerException("Item is null");
        }
        removeItem(contact);
    }

    public String getAttributeLabel(int attribute) {
        int at = -1;
        for (int i = 0; i < ATTRIBUTES.length; i++) {
            if (ATTRIBUTES[i] == attribute) {
                at = i;
            }
        }
        if (at < 0) {
            throw new IllegalArgumentException("Attribute is not valid");
        }
        for (int i = 0; i < supportedFields.length; i++) {
            if (isSupportedAttribute(supportedFields[i], attribute)) {
                return I18N.getPimText(ATTRIBUTE_LABELS[at]);
            }
        }
        throw new UnsupportedFieldException("Attribute is not supported");
    }

    public String getArrayElementLabel(int field, int element) {
        int[] labels;
        if (field == Contact.NAME) {
            labels = NAME_LABELS;
        } else if (field == Contact.ADDR) {
            labels = ADDR_LABELS;
        } else {
            throw new IllegalArgumentException("StringArrayField is not valid");
        }
        if (element < 0 || element >= labels.length) {
            throw new IllegalArgumentException("arrayElement is not valid");
        }
        if (supportedArrayElements.get(new Integer(field)) == null) {
            throw new UnsupportedFieldException("Unsupported field");
        }
        if (!isSupportedArrayElement(field, element)) {
            throw new UnsupportedFieldException("Unsupported Array element");
        }
        return I18N.getPimText(labels[element]);
    }

    public int stringArraySize(int field) {
        if (!isStringArrayField(field)) {
            throw new IllegalArgumentException("stringArrayField is not valid");
        }
        checkFieldSupported(field);
        return field == Contact.ADDR ? 7 : 5;
    }
}

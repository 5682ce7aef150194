package com.mivo.pim;

import javax.microedition.pim.Contact;
import javax.microedition.pim.ContactList;
import javax.microedition.pim.PIMException;
import javax.microedition.pim.UnsupportedFieldException;

import com.mivo.i18n.I18N;

/** The contact list: its fields, attributes and the two string arrays NAME and ADDR. */
public final class ContactListImpl extends PIMListImpl implements ContactList {
    private static final int[] ATTRIBUTES = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
    private static final int[] ATTRIBUTE_LABELS = {19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
    // By element index: ADDR_POBOX .. ADDR_COUNTRY, NAME_FAMILY .. NAME_SUFFIX.
    private static final int[] ADDR_LABELS = {33, 31, 36, 32, 35, 34, 30};
    private static final int[] NAME_LABELS = {37, 38, 39, 40, 41};

    public ContactListImpl(String name) {
        super(name, 1);
    }

    boolean isStringArrayField(int field) {
        return field == Contact.NAME || field == Contact.ADDR;
    }

    public Contact importContact(Contact contact) {
        return (Contact) importItem((ContactImpl) contact);
    }

    public Contact createContact() {
        return (Contact) newItem();
    }

    public void removeContact(Contact contact) throws PIMException {
        removeItem(contact, "Item is null");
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

    PIMItemImpl newItem() {
        return new ContactImpl(this);
    }
}

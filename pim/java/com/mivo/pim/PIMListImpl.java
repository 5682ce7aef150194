package com.mivo.pim;

import java.io.ByteArrayInputStream;
import java.lang.ref.WeakReference;
import java.util.Enumeration;
import java.util.Hashtable;
import java.util.NoSuchElementException;

import javax.microedition.pim.PIMException;
import javax.microedition.pim.PIMItem;
import javax.microedition.pim.PIMList;
import javax.microedition.pim.UnsupportedFieldException;

/**
 * What the three list types share: the open count and mode, the cache of open lists, the
 * categories, the capability tables read from the store at the first open, and the
 * enumerations, which read the store one item at a time.
 */
public abstract class PIMListImpl implements PIMList {
    private static final Hashtable[] openLists = {
        new Hashtable(16), new Hashtable(16), new Hashtable(16)};

    String name;
    final boolean isDefault;
    int handle;
    int openCount;
    int mode;
    final int listType;
    int[] supportedFields = new int[0];
    int[] maxValues = new int[0];
    Hashtable supportedAttributes = new Hashtable(16);
    Hashtable supportedArrayElements = new Hashtable(16);
    final Hashtable fieldLabels = new Hashtable(16);
    private final FieldTable standardFields;

    PIMListImpl(String name, int listType) {
        this.isDefault = name.length() == 0;
        this.name = isDefault ? null : name;
        this.listType = listType;
        this.standardFields = FieldTable.of(listType);
        standardFields.putLabels(fieldLabels);
    }

    /** The data type of a standard field of this list type, -1 for none. */
    final int standardDataType(int field) {
        return standardFields.dataType(field);
    }

    /** Whether the field is a string-array field of this list type. */
    boolean isStringArrayField(int field) {
        return false;
    }

    /** A new item of this list's type. */
    abstract PIMItemImpl newItem();

    /** Import: a new item of this list with source's values and categories (NPE for null). */
    final PIMItemImpl importItem(PIMItem source) {
        PIMItemImpl copy = newItem();
        copy.copyFrom((PIMItemImpl) source);
        return copy;
    }

    static PIMListImpl lookupOpenList(String name, int type, int mode) {
        Hashtable table = openLists[type - 1];
        String key = name + ":" + mode;
        WeakReference ref = (WeakReference) table.get(key);
        if (ref == null) {
            return null;
        }
        PIMListImpl list = (PIMListImpl) ref.get();
        if (list == null || list.openCount <= 0) {
            table.remove(key);
            return null;
        }
        return list;
    }

    synchronized void open(int newMode) throws PIMException {
        if (openCount++ != 0) {
            return;
        }
        try {
            mode = newMode;
            supportedAttributes = new Hashtable(16);
            supportedArrayElements = new Hashtable(16);
            supportedFields = new int[0];
            handle = PimNative.open(listType, isDefault ? null : name);
            String stored = PimNative.listName(handle);
            WeakReference ref = new WeakReference(this);
            openLists[listType - 1].put(stored + ":" + mode, ref);
            if (isDefault) {
                openLists[listType - 1].put(":" + mode, ref);
                name = stored;
            }
            int[] fields = PimNative.supportedFields(listType);
            int[] max = new int[fields.length];
            for (int i = 0; i < fields.length; i++) {
                int m = PimNative.maxValues(listType, fields[i]);
                max[i] = m < 0 ? Integer.MAX_VALUE : m;
            }
            for (int i = 0; i < fields.length; i++) {
                Integer key = new Integer(fields[i]);
                int[] attrs = PimNative.supportedAttributes(listType, fields[i]);
                if (attrs != null) {
                    supportedAttributes.put(key, attrs);
                }
                if (isStringArrayField(fields[i])) {
                    int[] elements = PimNative.supportedArrayElements(listType, fields[i]);
                    if (elements != null) {
                        supportedArrayElements.put(key, elements);
                    }
                }
            }
            supportedFields = fields;
            maxValues = max;
        } catch (PIMException e) {
            close();
            throw e;
        } catch (RuntimeException e) {
            close();
            throw e;
        }
    }

    public synchronized void close() throws PIMException {
        checkOpen();
        if (--openCount == 0) {
            if (handle != 0) {
                PimNative.closeList(handle);
                handle = 0;
            }
            openLists[listType - 1].remove(name + ":" + mode);
            if (isDefault) {
                openLists[listType - 1].remove(":" + mode);
            }
        }
    }

    public String getName() {
        return name;
    }

    final void checkOpen() throws PIMException {
        if (openCount <= 0) {
            throw new PIMException("List is closed.", PIMException.LIST_CLOSED);
        }
    }

    final void checkReadable() {
        if (mode == 2) {
            throw new SecurityException("List cannot be read");
        }
    }

    final void checkWritable() {
        if (mode == 1) {
            throw new SecurityException("List cannot be written");
        }
    }

    final void checkFieldValid(int field) {
        if (field < PIMItem.EXTENDED_FIELD_MIN_VALUE && standardDataType(field) < 0) {
            throw new IllegalArgumentException("Field <" + field + "> is not valid");
        }
    }

    final void checkFieldSupported(int field) {
        if (indexOfField(field) < 0) {
            throw new UnsupportedFieldException("Field <" + field + ">is not supported");
        }
    }

    final int indexOfField(int field) {
        for (int i = 0; i < supportedFields.length; i++) {
            if (supportedFields[i] == field) {
                return i;
            }
        }
        return -1;
    }

    public Enumeration items() throws PIMException {
        checkReadable();
        checkOpen();
        return new ItemEnumeration(this, ItemEnumeration.ALL);
    }

    public Enumeration items(PIMItem matchingItem) throws PIMException {
        checkReadable();
        checkOpen();
        PIMList other = matchingItem.getPIMList();
        if (other == null) {
            throw new NullPointerException();
        }
        if (!(other instanceof PIMListImpl) || ((PIMListImpl) other).listType != listType) {
            throw new IllegalArgumentException();
        }
        ItemEnumeration e = new ItemEnumeration(this, ItemEnumeration.BY_ITEM);
        e.matchingItem = (PIMItemImpl) matchingItem;
        return e.start();
    }

    public Enumeration items(String matchingValue) throws PIMException {
        checkReadable();
        checkOpen();
        if (matchingValue == null) {
            throw new NullPointerException("Matching value is null");
        }
        ItemEnumeration e = new ItemEnumeration(this, ItemEnumeration.BY_TEXT);
        e.matchingText = matchingValue;
        return e.start();
    }

    public Enumeration itemsByCategory(String category) throws PIMException {
        checkReadable();
        checkOpen();
        ItemEnumeration e = new ItemEnumeration(this, ItemEnumeration.BY_CATEGORY);
        e.category = category;
        return e.start();
    }

    /** The store keeps no categories: none are listed and none can be added. */
    public String[] getCategories() throws PIMException {
        checkOpen();
        return new String[0];
    }

    public boolean isCategory(String category) throws PIMException {
        checkOpen();
        if (category == null) {
            throw new NullPointerException("Null category");
        }
        String[] all = getCategories();
        for (int i = 0; i < all.length; i++) {
            if (all[i].equals(category)) {
                return true;
            }
        }
        return false;
    }

    private void checkCategoriesSupported() throws PIMException {
        if (maxCategories() == 0) {
            throw new PIMException("Categories are not supported", PIMException.FEATURE_NOT_SUPPORTED);
        }
    }

    public void addCategory(String category) throws PIMException {
        checkWritable();
        checkOpen();
        if (category == null) {
            throw new NullPointerException("Null category");
        }
        checkCategoriesSupported();
        if (isCategory(category)) {
            return;
        }
        if (getCategories().length >= maxCategories()) {
            throw new PIMException("Maximum number of categories for this list is exceeded: "
                + maxCategories(), PIMException.MAX_CATEGORIES_EXCEEDED);
        }
        throw new PIMException(); // the store refuses every category change
    }

    public void deleteCategory(String category, boolean deleteUnassignedItems) throws PIMException {
        checkWritable();
        checkOpen();
        if (category == null) {
            throw new NullPointerException("Null category");
        }
        checkCategoriesSupported();
        throw new PIMException(); // the store refuses every category change
    }

    public void renameCategory(String currentCategory, String newCategory) throws PIMException {
        checkWritable();
        checkOpen();
        checkCategoriesSupported();
        if (currentCategory == null || newCategory == null) {
            throw new NullPointerException("Null category");
        }
        if (!isCategory(currentCategory)) {
            throw new PIMException("Current category does not exist", PIMException.GENERAL_ERROR);
        }
        if (!currentCategory.equals(newCategory)) {
            throw new PIMException(); // the store refuses every category change
        }
    }

    public int maxCategories() {
        return 0;
    }

    public boolean isSupportedField(int field) {
        return indexOfField(field) >= 0;
    }

    public int[] getSupportedFields() {
        int[] copy = new int[supportedFields.length];
        System.arraycopy(supportedFields, 0, copy, 0, copy.length);
        return copy;
    }

    private static boolean contains(int[] values, int v) {
        for (int i = 0; values != null && i < values.length; i++) {
            if (values[i] == v) {
                return true;
            }
        }
        return false;
    }

    public boolean isSupportedAttribute(int field, int attribute) {
        return contains((int[]) supportedAttributes.get(new Integer(field)), attribute);
    }

    public int[] getSupportedAttributes(int field) {
        checkFieldValid(field);
        checkFieldSupported(field);
        int[] a = (int[]) supportedAttributes.get(new Integer(field));
        return a != null ? a : new int[0];
    }

    public boolean isSupportedArrayElement(int field, int element) {
        return contains((int[]) supportedArrayElements.get(new Integer(field)), element);
    }

    public int[] getSupportedArrayElements(int field) {
        if (!isStringArrayField(field)) {
            throw new IllegalArgumentException("StringArrayField is not valid");
        }
        checkFieldSupported(field);
        int[] a = (int[]) supportedArrayElements.get(new Integer(field));
        return a != null ? a : new int[0];
    }

    public int getFieldDataType(int field) {
        checkFieldValid(field);
        checkFieldSupported(field);
        return standardDataType(field);
    }

    public String getFieldLabel(int field) {
        checkFieldValid(field);
        checkFieldSupported(field);
        return (String) fieldLabels.get(new Integer(field));
    }

    public String getAttributeLabel(int attribute) {
        throw new IllegalArgumentException("Attribute is not valid");
    }

    public String getArrayElementLabel(int field, int element) {
        throw new IllegalArgumentException("stringArrayField is not valid");
    }

    public int stringArraySize(int field) {
        throw new IllegalArgumentException("stringArrayField is not valid");
    }

    public int maxValues(int field) {
        checkFieldValid(field);
        int at = indexOfField(field);
        if (at < 0) {
            return 0;
        }
        return maxValues[at] == Integer.MAX_VALUE ? -1 : maxValues[at];
    }

    /** The list's maximum for a field as the containers hold it (no limit: MAX_VALUE). */
    final int capacityOf(int field) {
        int at = indexOfField(field);
        return at < 0 ? 0 : maxValues[at];
    }

    /**
     * The item a store record holds (a big-endian byte count, then the item's vCard or
     * vCalendar text in UTF-8 ending with a zero byte), read through the parser into this list;
     * null when the record holds none.
     */
    final PIMItemImpl recordToItem(byte[] record) throws PIMException {
        if (record == null || record.length < 4) {
            return null;
        }
        int n = ((record[0] & 0xff) << 24) | ((record[1] & 0xff) << 16) | ((record[2] & 0xff) << 8)
            | (record[3] & 0xff);
        if (n <= 0 || n > record.length - 4) {
            return null;
        }
        if (record[3 + n] == 0) {
            n--; // the terminating zero is no part of the text
        }
        PIMItem[] parsed;
        try {
            parsed = PIMImpl.parseItems(new ByteArrayInputStream(record, 4, n), "UTF-8", this);
        } catch (java.io.UnsupportedEncodingException e) {
            throw new PIMException("IO Error", PIMException.GENERAL_ERROR);  // UTF-8 is always there
        }
        if (parsed.length == 0) {
            return null;
        }
        PIMItemImpl item = (PIMItemImpl) parsed[0];
        item.stored();
        return item;
    }

    /** Removes a committed item of this list from the store; a null item is refused first, with nullMessage. */
    final void removeItem(PIMItem item, String nullMessage) throws PIMException {
        if (item == null) {
            throw new NullPointerException(nullMessage);
        }
        checkWritable();
        checkOpen();
        PIMItemImpl impl = (PIMItemImpl) item;
        if (impl.list == null || impl.uid == null) {
            throw new PIMException("Item does not belong to the list ",
                PIMException.FEATURE_NOT_SUPPORTED);
        }
        PimNative.remove(handle, impl.uid);
        impl.list = null;
        impl.modified = false;
    }

    /** The enumeration of the list's items of one kind, produced one store record at a time. */
    static class ItemEnumeration implements Enumeration {
        static final int ALL = 0;
        static final int BY_ITEM = 1;
        static final int BY_TEXT = 2;
        static final int BY_CATEGORY = 3;
        static final int BY_DATE = 4;

        PIMItemImpl next;
        String lastUid; // of the last record read; null before the first
        final PIMListImpl list;
        PIMItemImpl matchingItem;
        String matchingText;
        int searchField;
        long rangeStart;
        long rangeEnd;
        String category;
        final int kind;

        ItemEnumeration(PIMListImpl list, int kind) throws PIMException {
            this.list = list;
            this.kind = kind;
            if (kind == ALL) {
                advance();
            }
        }

        ItemEnumeration start() throws PIMException {
            advance();
            return this;
        }

        private void advance() throws PIMException {
            next = null;
            while (true) {
                PIMItemImpl item = list.recordToItem(PimNative.next(list.handle, lastUid));
                if (item == null || item.uid == null) {
                    return; // the end (an item without its UID could not be followed)
                }
                lastUid = item.uid;
                if (qualifies(item)) {
                    next = item;
                    return;
                }
            }
        }

        private boolean qualifies(PIMItemImpl item) {
            switch (kind) {
            case BY_ITEM: return item.matches(matchingItem);
            case BY_TEXT: return item.containsText(matchingText);
            case BY_CATEGORY: return item.inCategory(category);
            case BY_DATE:
                if (item.countValues(searchField) == 0) {
                    return false;
                }
                long d = item.getDate(searchField, 0);
                return rangeStart <= d && d <= rangeEnd;
            default: return true;
            }
        }

        public boolean hasMoreElements() {
            return next != null;
        }

        public Object nextElement() {
            if (next == null) {
                throw new NoSuchElementException();
            }
            PIMItemImpl item = next;
            try {
                advance();
            } catch (PIMException e) {
                next = null;
            }
            return item;
        }
    }
}

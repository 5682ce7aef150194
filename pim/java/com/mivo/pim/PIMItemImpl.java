package com.mivo.pim;

import java.util.Date;
import java.util.Vector;

import javax.microedition.pim.FieldFullException;
import javax.microedition.pim.PIMException;
import javax.microedition.pim.PIMItem;
import javax.microedition.pim.PIMList;
import javax.microedition.pim.RepeatRule;
import javax.microedition.pim.UnsupportedFieldException;

/**
 * An item's values in memory, one container per field its list supports; the store is reached
 * only to commit and to read the stored categories.
 */
public abstract class PIMItemImpl implements PIMItem {
    long revision = -1;
    String uid;
    Vector categories = new Vector(10, 0);
    Vector deletedCategories = new Vector(10, 0);
    Vector addedCategories = new Vector(10, 0);
    FieldValues[] values;
    boolean modified = true;
    int mode;
    PIMListImpl list;
    // The list type whose fields this item holds (kept when the item leaves its list).
    private final PIMListImpl fieldsOf;
    // The fields of the item's identity in the store, which the store fills at the first commit,
    // and its CLASS field, whose values are the three CLASS_ constants.
    private final int uidField;
    private final int revisionField;
    private final int classField;

    /** An empty item of the list; the field ids are its type's UID, REVISION and CLASS. */
    PIMItemImpl(PIMListImpl list, int uidField, int revisionField, int classField) {
        this.list = list;
        this.fieldsOf = list;
        this.uidField = uidField;
        this.revisionField = revisionField;
        this.classField = classField;
        int[] fields = list.supportedFields;
        values = new FieldValues[fields.length];
        for (int i = 0; i < fields.length; i++) {
            int size = list.isStringArrayField(fields[i]) ? list.stringArraySize(fields[i]) : 0;
            values[i] = FieldValues.create(fields[i], list.standardDataType(fields[i]),
                list.capacityOf(fields[i]), size);
        }
    }

    /** Import into this new item: a copy of source's values and categories that its list has. */
    void copyFrom(PIMItemImpl source) {
        if (source == null) {
            throw new NullPointerException("Item is null");
        }
        int[] fields = source.getFields();
        for (int f = 0; f < fields.length; f++) {
            int field = fields[f];
            if (field == uidField || field == revisionField || list.indexOfField(field) < 0) {
                continue; // the copy gets its own identity; fields the list lacks are dropped
            }
            int type = list.getFieldDataType(field);
            int n = source.countValues(field);
            for (int i = 0; i < n; i++) {
                int attrs = source.getAttributes(field, i);
                switch (type) {
                case STRING_ARRAY: addStringArray(field, attrs, copy(source.getStringArray(field, i))); break;
                case STRING: addString(field, attrs, source.getString(field, i)); break;
                case BINARY: {
                    byte[] b = source.getBinary(field, i);
                    addBinary(field, attrs, b, 0, b.length);
                    break;
                }
                case INT: addInt(field, attrs, source.getInt(field, i)); break;
                case DATE: addDate(field, attrs, source.getDate(field, i)); break;
                default: addBoolean(field, attrs, source.getBoolean(field, i)); break;
                }
            }
        }
        // Categories this list does not have are left behind (the list decides its categories).
        String[] cats = source.getCategories();
        for (int i = 0; i < cats.length; i++) {
            try {
                if (list.isCategory(cats[i]) && !addedCategories.contains(cats[i])) {
                    addedCategories.addElement(cats[i]);
                }
            } catch (PIMException e) {
                break; // a closed list takes none
            }
        }
    }

    private static String[] copy(String[] a) {
        String[] c = new String[a.length];
        System.arraycopy(a, 0, c, 0, a.length);
        return c;
    }

    /** The list type's number: 1 contacts, 2 events, 3 to-dos. */
    final int listType() {
        return fieldsOf.listType;
    }

    int filterAttributes(int attributes, int field) {
        int allowed = 0;
        int[] supported = (int[]) fieldsOf.supportedAttributes.get(new Integer(field));
        for (int i = 0; supported != null && i < supported.length; i++) {
            allowed |= supported[i];
        }
        return attributes & allowed;
    }

    final FieldValues container(int field) {
        for (int i = 0; i < values.length; i++) {
            if (values[i] != null && values[i].field == field) {
                return values[i];
            }
        }
        return null;
    }

    private FieldValues lookup(int field, int type, String unsupported) {
        fieldsOf.checkFieldValid(field);
        FieldValues v = container(field);
        if (v == null) {
            throw new UnsupportedFieldException(unsupported);
        }
        if (v.dataType != type) {
            throw new IllegalArgumentException("Incorrect data type");
        }
        return v;
    }

    private FieldValues lookup(int field, int type) {
        return lookup(field, type, "Field is not supported");
    }

    public PIMList getPIMList() {
        return list;
    }

    public boolean isModified() {
        return modified;
    }

    public int[] getFields() {
        int n = 0;
        for (int i = 0; i < values.length; i++) {
            if (values[i] != null && values[i].count > 0) {
                n++;
            }
        }
        int[] fields = new int[n];
        n = 0;
        for (int i = 0; i < values.length; i++) {
            if (values[i] != null && values[i].count > 0) {
                fields[n++] = values[i].field;
            }
        }
        return fields;
    }

    public int countValues(int field) {
        fieldsOf.checkFieldValid(field);
        FieldValues v = container(field);
        if (v == null) {
            throw new UnsupportedFieldException("Field is not supported");
        }
        return v.count;
    }

    public int getAttributes(int field, int index) {
        fieldsOf.checkFieldValid(field);
        FieldValues v = container(field);
        if (v == null) {
            throw new UnsupportedFieldException("Field is not supported");
        }
        return v.getAttributes(index);
    }

    public void removeValue(int field, int index) {
        fieldsOf.checkFieldValid(field);
        if (index < 0 || index >= countValues(field)) {
            throw new IndexOutOfBoundsException();
        }
        FieldValues v = container(field);
        if (field == uidField && uid != null) {
            throw new IllegalArgumentException("Cannot remove UID");
        }
        if (field == revisionField && revision > 0) {
            throw new IllegalArgumentException("Revision is read-onlyafter the first commit");
        }
        v.remove(index);
        modified = true;
    }

    // Binary.

    private static void checkBinary(byte[] value, int offset, int length) {
        if (value == null) {
            throw new NullPointerException("Binary field value should not be null");
        }
        if (offset < 0) {
            throw new IllegalArgumentException("Negative offset");
        }
        if (offset >= value.length) {
            throw new IllegalArgumentException("Offset out of range");
        }
        if (length < 1) {
            throw new IllegalArgumentException("Length must be at least 1");
        }
        if (offset > value.length - length) {
            throw new IllegalArgumentException("offset + length must be <= array length");
        }
    }

    private static byte[] slice(byte[] value, int offset, int length) {
        byte[] b = new byte[length];
        System.arraycopy(value, offset, b, 0, length);
        return b;
    }

    public byte[] getBinary(int field, int index) {
        return ((BinaryValues) lookup(field, BINARY)).get(index);
    }

    public void addBinary(int field, int attributes, byte[] value, int offset, int length) {
        BinaryValues v = (BinaryValues) lookup(field, BINARY);
        checkBinary(value, offset, length);
        v.add(filterAttributes(attributes, field), slice(value, offset, length));
        modified = true;
    }

    public void setBinary(int field, int index, int attributes, byte[] value, int offset, int length) {
        BinaryValues v = (BinaryValues) lookup(field, BINARY);
        checkBinary(value, offset, length);
        v.set(index, filterAttributes(attributes, field), slice(value, offset, length));
        modified = true;
    }

    // Boolean.

    public boolean getBoolean(int field, int index) {
        return ((BooleanValues) lookup(field, BOOLEAN)).get(index);
    }

    public void addBoolean(int field, int attributes, boolean value) {
        ((BooleanValues) lookup(field, BOOLEAN)).add(filterAttributes(attributes, field), value);
        modified = true;
    }

    public void setBoolean(int field, int index, int attributes, boolean value) {
        ((BooleanValues) lookup(field, BOOLEAN)).set(index, filterAttributes(attributes, field), value);
        modified = true;
    }

    // Date.

    public long getDate(int field, int index) {
        return ((DateValues) lookup(field, DATE)).get(index);
    }

    public void addDate(int field, int attributes, long value) {
        DateValues v = (DateValues) lookup(field, DATE);
        if (field == revisionField && revision > 0) {
            if (v.count >= v.maxValues) {
                throw new FieldFullException();
            }
            throw new IllegalArgumentException("Revision is read-onlyafter the first commit");
        }
        v.add(filterAttributes(attributes, field), value);
        modified = true;
    }

    public void setDate(int field, int index, int attributes, long value) {
        DateValues v = (DateValues) lookup(field, DATE);
        if (field == revisionField && revision > 0) {
            throw new IllegalArgumentException("Revision is read-onlyafter the first commit");
        }
        v.set(index, filterAttributes(attributes, field), value);
        modified = true;
    }

    // Int.

    /** The value rules of int fields: CLASS here, a type's own rules in an override. */
    void checkInt(int field, int value) {
        if (field == classField && (value < 200 || value > 202)) {
            throw new IllegalArgumentException("Invalid CLASS value");
        }
    }

    public int getInt(int field, int index) {
        return ((IntValues) lookup(field, INT)).get(index);
    }

    public void addInt(int field, int attributes, int value) {
        IntValues v = (IntValues) lookup(field, INT);
        checkInt(field, value);
        v.add(filterAttributes(attributes, field), value);
        modified = true;
    }

    public void setInt(int field, int index, int attributes, int value) {
        IntValues v = (IntValues) lookup(field, INT);
        checkInt(field, value);
        v.set(index, filterAttributes(attributes, field), value);
        modified = true;
    }

    // String.

    public String getString(int field, int index) {
        return ((StringValues) lookup(field, STRING)).get(index);
    }

    public void addString(int field, int attributes, String value) {
        if (value == null) {
            throw new NullPointerException("value is null");
        }
        StringValues v = (StringValues) lookup(field, STRING, "STR Field is not supported");
        if (field == uidField && uid != null) {
            if (v.count >= v.maxValues) {
                throw new FieldFullException();
            }
            throw new IllegalArgumentException("Cannot add UID");
        }
        v.add(filterAttributes(attributes, field), value);
        modified = true;
    }

    public void setString(int field, int index, int attributes, String value) {
        if (value == null) {
            throw new NullPointerException("value is null");
        }
        StringValues v = (StringValues) lookup(field, STRING);
        if (field == uidField && uid != null) {
            throw new IllegalArgumentException("Cannot set UID");
        }
        v.set(index, filterAttributes(attributes, field), value);
        modified = true;
    }

    // String array.

    private void dropUnsupportedElements(int field, String[] value) {
        if (value == null) {
            return;
        }
        for (int i = 0; i < value.length; i++) {
            if (value[i] != null && !fieldsOf.isSupportedArrayElement(field, i)) {
                value[i] = null;
            }
        }
    }

    public String[] getStringArray(int field, int index) {
        return ((StringArrayValues) lookup(field, STRING_ARRAY)).get(index);
    }

    public void addStringArray(int field, int attributes, String[] value) {
        StringArrayValues v = (StringArrayValues) lookup(field, STRING_ARRAY);
        dropUnsupportedElements(field, value);
        v.add(filterAttributes(attributes, field), value);
        modified = true;
    }

    public void setStringArray(int field, int index, int attributes, String[] value) {
        StringArrayValues v = (StringArrayValues) lookup(field, STRING_ARRAY);
        dropUnsupportedElements(field, value);
        v.set(index, filterAttributes(attributes, field), value);
        modified = true;
    }

    // Categories.

    public void addToCategory(String category) throws PIMException {
        if (category == null) {
            throw new NullPointerException("Category is null");
        }
        String[] current = getCategories();
        for (int i = 0; i < current.length; i++) {
            if (current[i].equals(category)) {
                return;
            }
        }
        if (current.length >= maxCategories()) {
            throw new PIMException("Maximun categories is exceeded",
                PIMException.MAX_CATEGORIES_EXCEEDED);
        }
        if (list != null && !list.isCategory(category)) {
            throw new PIMException("Category is not in the list's category list",
                PIMException.GENERAL_ERROR);
        }
        if (!addedCategories.contains(category)) {
            addedCategories.addElement(category);
        }
        deletedCategories.removeElement(category);
        modified = true;
    }

    public void removeFromCategory(String category) {
        if (category == null) {
            throw new NullPointerException("Category is null");
        }
        if (addedCategories.removeElement(category)) {
            return;
        }
        if (categories.contains(category) && !deletedCategories.contains(category)) {
            deletedCategories.addElement(category);
            modified = true;
        }
    }

    /** A stored item's categories are the store's: it keeps none. */
    private void refreshCategories() {
        if (uid == null) {
            return;
        }
        categories = new Vector(10, 0);
        for (int i = addedCategories.size() - 1; i >= 0; i--) {
            if (categories.contains(addedCategories.elementAt(i))) {
                addedCategories.removeElementAt(i);
            }
        }
        for (int i = deletedCategories.size() - 1; i >= 0; i--) {
            if (!categories.contains(deletedCategories.elementAt(i))) {
                deletedCategories.removeElementAt(i);
            }
        }
    }

    public String[] getCategories() {
        refreshCategories();
        Vector out = new Vector(10, 0);
        for (int i = 0; i < categories.size(); i++) {
            out.addElement(categories.elementAt(i));
        }
        for (int i = 0; i < addedCategories.size(); i++) {
            if (!out.contains(addedCategories.elementAt(i))) {
                out.addElement(addedCategories.elementAt(i));
            }
        }
        for (int i = 0; i < deletedCategories.size(); i++) {
            out.removeElement(deletedCategories.elementAt(i));
        }
        String[] result = new String[out.size()];
        out.copyInto(result);
        return result;
    }

    public int maxCategories() {
        return 0; // the store keeps no categories
    }

    /** Categories set by the parser (items of no list keep what the text named). */
    final void parsedCategory(String category) {
        if (category.length() > 0 && !categories.contains(category)) {
            categories.addElement(category);
        }
    }

    // Identity in the store.

    /** An item just read from a store record: committed (its UID is the store's), unmodified. */
    final void stored() {
        FieldValues v = container(uidField);
        if (v != null && v.count > 0) {
            uid = ((StringValues) v).get(0);
        }
        modified = false;
    }

    /** The event's repeat rule, which the commit stores with the fields; none for others. */
    RepeatRule ruleToCommit() {
        return null;
    }

    /** Writes a field's first value behind the user checks (UID and REVISION at commit). */
    private void putInternal(int field, long date, String text) {
        FieldValues v = container(field);
        if (v == null) {
            return;
        }
        if (text != null) {
            if (v.count == 0) {
                ((StringValues) v).add(0, text);
            } else {
                ((StringValues) v).set(0, 0, text);
            }
        } else if (v.count == 0) {
            ((DateValues) v).add(0, date);
        } else {
            ((DateValues) v).set(0, 0, date);
        }
    }

    public void commit() throws PIMException {
        if (list == null) {
            throw new PIMException("Item does not belong to any list",
                PIMException.FEATURE_NOT_SUPPORTED);
        }
        if (!modified) {
            return;
        }
        list.checkOpen();
        list.checkWritable();
        refreshCategories();
        for (int i = 0; i < addedCategories.size(); i++) {
            if (!categories.contains(addedCategories.elementAt(i))) {
                categories.addElement(addedCategories.elementAt(i));
            }
        }
        for (int i = 0; i < deletedCategories.size(); i++) {
            categories.removeElement(deletedCategories.elementAt(i));
        }
        boolean isNew = uid == null;
        Object[] answer = PimNative.commit(list.handle, uid, FieldRecords.of(this, ruleToCommit()));
        revision = ((Long) answer[0]).longValue(); // the store's time of this commit
        if (isNew) {
            uid = (String) answer[1];
            putInternal(uidField, 0, uid);
            if (revision > 0) {
                putInternal(revisionField, revision, null);
            }
        }
        addedCategories.removeAllElements();
        deletedCategories.removeAllElements();
        modified = false;
    }

    // Matching for the list's searches.

    final boolean matches(PIMItemImpl matching) {
        int[] want = matching.getFields();
        if (getFields().length < want.length) {
            return false;
        }
        for (int i = 0; i < want.length; i++) {
            FieldValues mine = container(want[i]);
            if (mine == null || mine.count == 0 || !mine.matches(matching.container(want[i]))) {
                return false;
            }
        }
        return true;
    }

    final boolean containsText(String text) {
        for (int i = 0; i < values.length; i++) {
            FieldValues v = values[i];
            if (v instanceof StringValues && ((StringValues) v).contains(text)) {
                return true;
            }
            if (v instanceof StringArrayValues && ((StringArrayValues) v).contains(text)) {
                return true;
            }
        }
        return false;
    }

    final boolean inCategory(String category) {
        String[] cats = getCategories();
        if (category == null) {
            return cats.length == 0;
        }
        for (int i = 0; i < cats.length; i++) {
            if (cats[i].equals(category)) {
                return true;
            }
        }
        return false;
    }

    private static String join(Vector v) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < v.size(); i++) {
            if (i > 0) {
                sb.append(", ");
            }
            sb.append(v.elementAt(i));
        }
        return sb.toString();
    }

    public String toString() {
        return "PIMItemImpl(UID=" + uid + ", modified=" + modified + ", mode=" + mode
            + ", revision=" + new Date(revision) + ", categ=(" + join(categories)
            + "), delCategs=(" + join(deletedCategories) + "), addCategs=("
            + join(addedCategories) + ")";
    }
}

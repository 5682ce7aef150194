package com.mivo.util;

import java.util.Vector;

/**
 * An ordered list of String keys and values (JAD and manifest attributes, HTTP header sets).
 * Keys compare with String.equals; a key may occur more than once when pairs are added with add,
 * and the lookups find the first. add, put and setValueAt lock the list; the reads rely on the
 * Vectors' own locks.
 */
public class KeyValueList {
    private final Vector keys = new Vector(10, 0);
    private final Vector values = new Vector(10, 0);

    /** Appends the pair without looking for the key. */
    public synchronized void add(String key, String value) {
        keys.addElement(key);
        values.addElement(value);
    }

    /** Replaces the value of the key's first entry and returns the old one; else appends. */
    public synchronized String put(String key, String value) {
        int i = keys.indexOf(key);
        if (i < 0) {
            add(key, value);
            return null;
        }
        return setValueAt(i, value);
    }

    public synchronized String setValueAt(int index, String value) {
        String old = (String) values.elementAt(index);
        values.setElementAt(value, index);
        return old;
    }

    public String get(String key) {
        if (key == null) {
            throw new NullPointerException();
        }
        int i = keys.indexOf(key);
        return i < 0 ? null : (String) values.elementAt(i);
    }

    public String keyAt(int index) {
        return (String) keys.elementAt(index);
    }

    public String valueAt(int index) {
        return (String) values.elementAt(index);
    }

    public int size() {
        return keys.size();
    }
}

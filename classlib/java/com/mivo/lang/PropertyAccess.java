package com.mivo.lang;

/** System properties for the system's own code, with a message for the empty key. */
public final class PropertyAccess {
    private PropertyAccess() {
    }

    public static String getProperty(String key) {
        if (key == null) {
            throw new NullPointerException();
        }
        if (key.length() == 0) {
            throw new IllegalArgumentException("key can't be empty");
        }
        return System.getProperty(key);
    }
}

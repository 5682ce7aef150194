package com.mivo.media;

/** One metadata item a parser found: kind 0 author, 1 date, 2 copyright, 3 title, 4 other. */
public final class MetaDataEntry {
    public static final int AUTHOR = 0;
    public static final int DATE = 1;
    public static final int COPYRIGHT = 2;
    public static final int TITLE = 3;
    public static final int OTHER = 4;
    static final String[] KIND_NAMES = {"author", "date", "copyright", "title"};

    public final int kind;
    public final String key;
    public final String value;

    public MetaDataEntry(int kind, String key, String value) {
        this.kind = kind;
        this.key = key;
        this.value = value;
    }

    /** The key the player stores the value under. */
    public String playerKey() {
        return kind >= AUTHOR && kind <= TITLE ? KIND_NAMES[kind] : key;
    }

    public String toString() {
        return playerKey() + ": '" + value + "'";
    }
}

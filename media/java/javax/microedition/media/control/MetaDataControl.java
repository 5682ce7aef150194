package javax.microedition.media.control;

import javax.microedition.media.Control;

/** The metadata of the media: keys and their values. */
public interface MetaDataControl extends Control {
    String AUTHOR_KEY = "author";
    String COPYRIGHT_KEY = "copyright";
    String DATE_KEY = "date";
    String TITLE_KEY = "title";

    String[] getKeys();

    String getKeyValue(String key);
}

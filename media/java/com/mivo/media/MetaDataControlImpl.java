package com.mivo.media;

import java.util.Enumeration;
import java.util.Hashtable;

import javax.microedition.media.control.MetaDataControl;

/** The player's metadata table as a control. */
final class MetaDataControlImpl implements MetaDataControl {
    final CoreBasicPlayer player;

    MetaDataControlImpl(CoreBasicPlayer player) {
        this.player = player;
    }

    public String[] getKeys() {
        Hashtable t = player.metadataTable();
        if (t == null) {
            return new String[0];
        }
        synchronized (player) {
            String[] keys = new String[t.size()];
            int i = 0;
            for (Enumeration e = t.keys(); e.hasMoreElements();) {
                keys[i++] = (String) e.nextElement();
            }
            return keys;
        }
    }

    public String getKeyValue(String key) {
        Hashtable t = player.metadataTable();
        if (key == null || t == null || !t.containsKey(key)) {
            throw new IllegalArgumentException("bad key name");
        }
        return (String) t.get(key);
    }
}

package com.mivo.ams;

import java.io.IOException;
import java.io.InputStream;
import java.util.Hashtable;

/**
 * A suite's attributes: the descriptor's, then the manifest's merged in. Every name and value is
 * checked as it is read; in the manifest phase a value that differs from the descriptor's is a
 * mismatch for the attributes that must agree (all of them for a signed suite), and the
 * descriptor's value is kept.
 */
public class JadProperties extends NameValueProperties {
    static final String NAME = "MIDlet-Name";
    static final String VERSION = "MIDlet-Version";
    static final String VENDOR = "MIDlet-Vendor";
    static final String PERMISSIONS = "MIDlet-Permissions";
    static final String PERMISSIONS_OPT = "MIDlet-Permissions-Opt";
    static final String SIGNATURE = "MIDlet-Jar-RSA-SHA1";

    private static final String[] DESCRIPTOR_NAMES = {NAME, VERSION, VENDOR, "MIDlet-Jar-URL", "MIDlet-Jar-Size"};
    private static final int[] DESCRIPTOR_REASONS = {13, 15, 14, 18, 21};
    private static final String[] MANIFEST_NAMES = {NAME, VERSION, VENDOR};
    private static final int[] MANIFEST_REASONS = {13, 15, 14};
    private static final String[] MERGED_NAMES = {"MIDlet-1", "MicroEdition-Profile", "MicroEdition-Configuration"};
    private static final int[] MERGED_REASONS = {80, 42, 41};

    /** The separators a descriptor's attribute name may not hold, in the program's order. */
    private static final String SEPARATORS = "()<>@,;:'\"/[]?={} \t";

    private boolean manifestPhase;
    private boolean strictMatch;
    private Hashtable manifestValues;
    private final boolean enforceRules;
    private String descriptorPermissions;
    private String descriptorPermissionsOpt;
    private String manifestPermissions;
    private String manifestPermissionsOpt;

    public JadProperties(boolean enforceRules) {
        this.enforceRules = enforceRules;
    }

    protected int checkEntry(String name, String value) {
        if (!validName(name)) {
            return 28;
        }
        if (!manifestPhase) {
            for (int i = 0; i < value.length(); i++) {
                char c = value.charAt(i);
                if ((c < 0x20 && c != '\t') || c == 0x7F) {
                    return 29;
                }
            }
            String old = get(name);
            if (old != null && old.length() > 0) {
                return 0;  // the first occurrence wins
            }
            put(name, value);
            if (name.equals(PERMISSIONS)) {
                descriptorPermissions = name;
            } else if (name.equals(PERMISSIONS_OPT)) {
                descriptorPermissionsOpt = name;
            }
            return 0;
        }
        if (name.equals(PERMISSIONS)) {
            manifestPermissions = name;
        } else if (name.equals(PERMISSIONS_OPT)) {
            manifestPermissionsOpt = name;
        }
        int mismatch;
        if (name.equals(NAME)) {
            mismatch = 25;
        } else if (name.equals(VERSION)) {
            mismatch = 26;
        } else if (name.equals(VENDOR)) {
            mismatch = 27;
        } else if (name.equals(PERMISSIONS) || name.equals(PERMISSIONS_OPT)) {
            mismatch = 53;
        } else {
            mismatch = strictMatch ? 53 : 0;
        }
        if (manifestValues != null && (name.equals(NAME) || name.equals(VERSION) || name.equals(VENDOR))) {
            manifestValues.put(name, value);
        }
        String stored = get(name);
        if (stored == null) {
            add(name, value);
            return 0;
        }
        if (name.equals(VERSION)) {
            try {
                return Version.compare(stored, value) == 0 ? 0 : mismatch;
            } catch (NumberFormatException e) {
                return mismatch;
            }
        }
        if (name.equals(PERMISSIONS) || name.equals(PERMISSIONS_OPT)) {
            return samePermissions(stored, value) ? 0 : mismatch;
        }
        return stored.equals(value) ? 0 : mismatch;
    }

    private boolean validName(String name) {
        for (int i = 0; i < name.length(); i++) {
            char c = name.charAt(i);
            if (manifestPhase) {
                boolean ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                    || c == '_' || c == '-';
                if (!ok) {
                    return false;
                }
            } else if (c < 0x20 || c == 0x7F || SEPARATORS.indexOf(c) >= 0) {
                return false;
            }
        }
        return true;
    }

    private static boolean samePermissions(String descriptor, String manifest) {
        String[] d = splitList(descriptor);
        String[] m = splitList(manifest);
        if (d.length != m.length) {
            return false;
        }
        for (int i = 0; i < m.length; i++) {
            boolean found = false;
            for (int j = 0; j < d.length && !found; j++) {
                found = d[j].equals(m[i]);
            }
            if (!found) {
                return false;
            }
        }
        return true;
    }

    /** The comma-separated items of text, each trimmed. */
    static String[] splitList(String text) {
        int n = 1;
        for (int i = text.indexOf(','); i >= 0; i = text.indexOf(',', i + 1)) {
            n++;
        }
        String[] out = new String[n];
        int start = 0;
        for (int k = 0; k < n; k++) {
            int comma = text.indexOf(',', start);
            int end = comma < 0 ? text.length() : comma;
            out[k] = text.substring(start, end).trim();
            start = end + 1;
        }
        return out;
    }

    /** The descriptor; with the rules enforced, a syntax error or a missing attribute throws. */
    public synchronized void loadDescriptor(InputStream in, String encoding) throws IOException {
        int result = load(in, encoding);
        if (enforceRules) {
            if (result != 0) {
                throw new InstallException(result);
            }
            requireAll(DESCRIPTOR_NAMES, DESCRIPTOR_REASONS);
        }
    }

    /** The manifest merged in; answers the first mismatch or syntax reason (0 none). */
    public synchronized int loadManifest(InputStream in) throws IOException {
        manifestPhase = true;
        strictMatch = get(SIGNATURE) != null;
        if (!enforceRules) {
            return load(in, null, true);
        }
        manifestValues = new Hashtable();
        try {
            int result = load(in, null, true);
            if (result == 0 && strictMatch) {
                if (descriptorPermissions != null && manifestPermissions == null) {
                    result = 53;
                } else if (descriptorPermissionsOpt != null && manifestPermissionsOpt == null) {
                    result = 53;
                }
            }
            for (int i = 0; i < MANIFEST_NAMES.length; i++) {
                String v = (String) manifestValues.get(MANIFEST_NAMES[i]);
                if (v == null || v.length() == 0) {
                    throw new InstallException(MANIFEST_REASONS[i], MANIFEST_NAMES[i]);
                }
            }
            requireAll(MERGED_NAMES, MERGED_REASONS);
            return result;
        } finally {
            manifestValues = null;
        }
    }
}

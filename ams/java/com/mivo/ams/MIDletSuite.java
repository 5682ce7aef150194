package com.mivo.ams;

import com.mivo.io.FileUtil;
import com.mivo.io.NativeFile;
import com.mivo.security.SuitePermissions;
import com.mivo.util.KeyValueList;
import java.io.IOException;
import java.io.InputStream;

/**
 * The suite the scheduler runs: its attributes (descriptor and manifest), the MIDlet class to
 * start, its storage name and the absolute prefix its files and record stores are named with.
 */
public class MIDletSuite {
    protected final KeyValueList attributes = new KeyValueList();
    protected String midletClassName;
    public final String storageName;
    public final String storagePrefix;
    protected boolean signed;
    protected SuitePermissions permissions;
    /** The property naming the protection domain of a MIDlet that is not installed. */
    static final String DOMAIN_PROPERTY = "com.mivo.ams.midletDomain";
    static final String DEVELOPER_DOMAIN = "manufacturer";

    /**
     * A suite from an optional descriptor file, the manifest resource of the running suite and
     * an optional class name; a descriptor that cannot be read fails with its IOException.
     */
    public MIDletSuite(String descriptorFile, String className, String storageName) throws IOException {
        this(storageName);
        if (descriptorFile != null) {
            readAttributes(readFile(descriptorFile), attributes);
        }
        InputStream manifest = MIDletSuite.class.getResourceAsStream("/META-INF/MANIFEST.MF");
        if (manifest != null) {
            try {
                readAttributes(readStream(manifest), attributes);
            } finally {
                manifest.close();
            }
        }
        midletClassName = className;
    }

    /** Storage name and prefix only (installed suites fill the rest). */
    protected MIDletSuite(String storageName) {
        this.storageName = storageName;
        this.storagePrefix = FileUtil.absolutePath(storageName);
    }

    public String getProperty(String key) {
        return attributes.get(key);
    }

    public void setProperty(String key, String value) {
        attributes.put(key, value);
    }

    /** The class to start: the one given, else the third field of "MIDlet-1". */
    public String getMIDletClassName() {
        if (midletClassName != null) {
            return midletClassName;
        }
        String first = getProperty("MIDlet-1");
        return first == null ? null : Main.split(first, 3)[2];
    }

    /**
     * The suite's permission state, made on first use: the protection domain the command line
     * names ("-domain"), else the one the property "com.mivo.ams.midletDomain" names, else
     * "manufacturer". A MIDlet of a JAR that is not installed is a developer's run (`-midlet`),
     * often headless with nobody to answer a question, so by default nothing is asked.
     */
    public synchronized SuitePermissions getPermissions() {
        if (permissions == null) {
            String domain = Main.getCommandState().domain;
            if (domain == null) {
                domain = System.getProperty(DOMAIN_PROPERTY);
            }
            permissions = new SuitePermissions(domain == null ? DEVELOPER_DOMAIN : domain, null, null);
        }
        return permissions;
    }

    /** The user's answer for a function group; a suite that is not installed keeps it for this run. */
    public void setGroupLevel(int group, int mode) {
        getPermissions().setGroupLevel(group, mode, null);
    }

    public String getDescriptorUrl() {
        return "None";
    }

    public boolean isSigned() {
        return signed;
    }

    public void setSigned(boolean signed) {
        this.signed = signed;
    }

    /** "name: value" lines; a line without ':' is skipped; the first value of a name stays. */
    static void readAttributes(String text, KeyValueList into) {
        int start = 0;
        while (start < text.length()) {
            int end = text.indexOf('\n', start);
            if (end < 0) {
                end = text.length();
            }
            String line = text.substring(start, end);
            start = end + 1;
            int colon = line.indexOf(':');
            if (colon <= 0) {
                continue;
            }
            String key = line.substring(0, colon).trim();
            if (into.get(key) == null) {
                into.add(key, line.substring(colon + 1).trim());
            }
        }
    }

    private static String readFile(String path) throws IOException {
        NativeFile file = NativeFile.open(path, NativeFile.MODE_READ);
        try {
            byte[] bytes = new byte[file.length()];
            int n = 0;
            while (n < bytes.length) {
                int r = file.read(bytes, n, bytes.length - n);
                if (r < 0) {
                    break;
                }
                n += r;
            }
            return new String(bytes, 0, n, "UTF-8");
        } finally {
            file.close();
        }
    }

    private static String readStream(InputStream in) throws IOException {
        java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream();
        byte[] buffer = new byte[512];
        for (int n; (n = in.read(buffer)) > 0;) {
            out.write(buffer, 0, n);
        }
        return new String(out.toByteArray(), "UTF-8");
    }
}

package com.mivo.ams;

import com.mivo.io.FileUtil;
import com.mivo.security.SuitePermissions;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;

/**
 * The suite the scheduler runs: its attributes (descriptor and manifest), the MIDlet class to
 * start, its storage name and the absolute prefix its files and record stores are named with.
 */
public class MIDletSuite {
    /** Read as the installer reads them (continuation lines joined), without its checks. */
    protected final JadProperties attributes = new JadProperties(false);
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
        loadAttributes(attributes, descriptorFile);
        midletClassName = className;
    }

    /**
     * A suite run without installing it (-midlet, the RUN_CLASS command). Its storage name comes
     * from its MIDlet-Vendor and MIDlet-Name, as an installed suite is known by them, so two
     * suites run this way keep their record stores and files apart; a suite naming neither gets
     * the command line's one pseudo suite.
     */
    public static MIDletSuite notInstalled(String descriptorFile, String className) throws IOException {
        JadProperties a = new JadProperties(false);
        loadAttributes(a, descriptorFile);
        return new MIDletSuite(descriptorFile, className,
            notInstalledStorageName(a.get(JadProperties.VENDOR), a.get(JadProperties.NAME)));
    }

    /**
     * "runclass_VENDOR_NAME_", letters and digits kept and every other character as '-' and its
     * four hexadecimal digits, so that different names never meet and the name is a file name.
     */
    static String notInstalledStorageName(String vendor, String name) {
        if (vendor == null && name == null) {
            return Scheduler.RUN_CLASS_STORAGE_NAME;
        }
        StringBuffer b = new StringBuffer(Scheduler.RUN_CLASS_STORAGE_NAME);
        appendEncoded(b, vendor == null ? "" : vendor);
        b.append('_');
        appendEncoded(b, name == null ? "" : name);
        return b.append('_').toString();
    }

    private static void appendEncoded(StringBuffer b, String s) {
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
                b.append(c);
            } else {
                String hex = Integer.toHexString(c);
                b.append('-').append("0000".substring(hex.length())).append(hex);
            }
        }
    }

    /** The descriptor file's attributes (when one is given), then the running suite's manifest. */
    private static void loadAttributes(JadProperties into, String descriptorFile) throws IOException {
        if (descriptorFile != null) {
            into.loadDescriptor(new ByteArrayInputStream(NameValueProperties.readAll(descriptorFile)), "UTF-8");
        }
        InputStream manifest = MIDletSuite.class.getResourceAsStream("/META-INF/MANIFEST.MF");
        if (manifest != null) {
            try {
                into.loadManifest(manifest);
            } finally {
                manifest.close();
            }
        }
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
}

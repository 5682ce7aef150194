package com.mivo.ams;

import com.mivo.io.FileUtil;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.util.Vector;

/**
 * The install steps that check a suite's attributes: the descriptor (state 5), the source of an
 * update (state 7), the space needed (state 11) and the manifest (state 15), and the archive
 * address. Every failure reports its status first, then throws its reason.
 */
final class InstallChecks {
    /** Longest notify address a descriptor may name. */
    private static final int MAX_NOTIFY_LENGTH = 256;
    private static final String SPACE = "%20";

    private InstallChecks() {
    }

    private static InstallException fail(Installer installer, int status, int reason, String extra1) {
        installer.report(status);
        return new InstallException(reason, extra1);
    }

    /** State 5. */
    static void checkDescriptor(Installer installer) throws IOException {
        InstallRequest r = installer.request;
        JadProperties a = new JadProperties(true);
        r.attributes = a;
        try {
            ByteArrayInputStream in = new ByteArrayInputStream(r.descriptorBytes);
            if (r.archiveOnly) {
                a.loadManifest(in);
            } else {
                a.loadDescriptor(in, r.descriptorEncoding);
            }
        } catch (InstallException e) {
            if (a.get(JadProperties.NAME) != null) {
                r.suiteName = a.get(JadProperties.NAME);
            }
            int reason = e.reason;
            installer.report(reason == 13 || reason == 14 || reason == 15 || reason == 80 ? 26 : 6);
            throw e;
        } catch (IOException e) {
            // Text past the reader's limits (a line or a count of lines no suite needs).
            throw fail(installer, 6, 28, null);
        }
        r.suiteName = a.get(JadProperties.NAME);
        checkEnvironment(installer, a);
        SelectorNode existing = SelectorStream.findByNameAndVendor(a.get(JadProperties.VENDOR), r.suiteName);
        JadProperties old = null;
        if (existing != null) {
            r.existingSuite = existing;
            r.storageName = existing.storageName;
            old = SuiteCommit.installedAttributes(existing);
        } else if (r.storageName == null) {
            r.storageName = SelectorStream.newStorageName();
        }
        if (!r.archiveOnly) {
            String size = a.get("MIDlet-Jar-Size");
            if (size == null || size.length() == 0) {
                throw fail(installer, 26, 21, ".jad");
            }
            try {
                r.jarSize = Integer.parseInt(size);
            } catch (NumberFormatException e) {
                throw fail(installer, 22, 29, null);
            }
            if (r.jarSize <= 0) {
                // An archive is never empty, and a size of 0 or less would skip the size checks
                // of the download.
                throw fail(installer, 22, 29, null);
            }
            String url = a.get("MIDlet-Jar-URL");
            if (url == null || url.length() == 0) {
                throw fail(installer, 26, 18, ".jad");
            }
            url = cleanJarUrl(url);
            a.put("MIDlet-Jar-URL", url);
            resolveJarUrl(installer, url);
        }
        String notify = a.get("MIDlet-Install-Notify");
        if (notify != null && notify.length() > MAX_NOTIFY_LENGTH) {
            throw fail(installer, 23, 78, null);
        }
        if (notify != null) {
            r.pendingReport = InstallNotifier.addPending(notify, null, 1, InstallNotifier.statusText(2));
        }
        String deleteNotify = a.get("MIDlet-Delete-Notify");
        if (deleteNotify != null && deleteNotify.length() > MAX_NOTIFY_LENGTH) {
            throw fail(installer, 23, 79, null);
        }
        try {
            Version.check(a.get(JadProperties.VERSION));
            if (a.get(JadProperties.SIGNATURE) != null) {
                r.signed = true;
            } else if (old != null && old.get(JadProperties.SIGNATURE) != null) {
                throw fail(installer, 10, 59, null);
            }
            if (existing != null) {
                InstallSecurity.markPushForReplacement(existing.storageName);
            }
            r.state = InstallRequest.DESCRIPTOR_CHECKED;
            if (existing != null) {
                r.previousJadUrl = old != null ? old.get("MIDlet-Jad-URL") : null;
                r.sameSource = sameSource(r, old);
                String oldVersion = old != null && old.get(JadProperties.VERSION) != null
                    ? old.get(JadProperties.VERSION) : existing.version;
                String newVersion = a.get(JadProperties.VERSION);
                int c = Version.compare(newVersion, oldVersion);
                if (!r.force) {
                    r.pendingWarning = new InstallException(c < 0 ? 17 : c > 0 ? 32 : 39, oldVersion, newVersion);
                }
            }
        } catch (NumberFormatException e) {
            throw fail(installer, 22, 16, null);
        }
    }

    private static void checkEnvironment(Installer installer, JadProperties a) throws InstallException {
        String env = a.get("Runtime-Execution-Environment");
        if (env != null && !env.equals("MIDP.CLDC")) {
            throw fail(installer, 8, 98, null);
        }
    }

    /** Trailing, then leading "%20" groups go; inner spaces become "%20". */
    static String cleanJarUrl(String url) {
        while (url.endsWith(SPACE)) {
            url = url.substring(0, url.length() - SPACE.length());
        }
        while (url.startsWith(SPACE)) {
            url = url.substring(SPACE.length());
        }
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < url.length(); i++) {
            char c = url.charAt(i);
            if (c == ' ') {
                b.append(SPACE);
            } else {
                b.append(c);
            }
        }
        return b.toString();
    }

    /** The archive's address against the descriptor's (or the browser's download folder). */
    static void resolveJarUrl(Installer installer, String url) throws InstallException {
        InstallRequest r = installer.request;
        try {
            if (r.jadUrl.toLowerCase().indexOf("file:////windows/appdb") >= 0 && url.indexOf('/', 1) < 0) {
                String browser = browserDownloadUrl();
                if (browser != null) {
                    r.jarUrl = browser.substring(0, browser.lastIndexOf('/') + 1) + url;
                    return;
                }
            }
            if (r.jarUrl == null) {
                r.jarUrl = r.sourceJadUrl == null ? Url.resolve(r.jadUrl, url) : url;
            }
            if (r.sourceJadUrl != null && !Installer.isLocalUrl(r.jarUrl) && !Url.hasAuthority(r.jarUrl)) {
                r.jarUrl = Url.resolve(r.sourceJadUrl, r.jarUrl);
            }
        } catch (IllegalArgumentException e) {
            throw fail(installer, 22, 19, null);
        }
        // A descriptor from the network names no file of the device: its server would learn
        // from the status report whether that file is there, and get it installed.
        if (!Installer.isLocalUrl(r.jadUrl) && Installer.isLocalUrl(r.jarUrl)) {
            throw fail(installer, 22, 19, null);
        }
    }

    /**
     * The address the browser last downloaded from (a descriptor it saved into the database
     * folder names its archive relative to it); this device has no browser that records one.
     */
    private static String browserDownloadUrl() {
        return null;
    }

    /** The installed suite and the new one come from the same place (signature or addresses). */
    private static boolean sameSource(InstallRequest r, JadProperties old) {
        if (old == null) {
            return false;
        }
        String oldSig = old.get(JadProperties.SIGNATURE);
        String newSig = r.attributes.get(JadProperties.SIGNATURE);
        if (oldSig != null && newSig != null && oldSig.equals(newSig)) {
            return true;
        }
        String oldJad = old.get("MIDlet-Jad-URL");
        String newJad = r.sourceJadUrl != null ? r.sourceJadUrl : r.jadUrl;
        if (oldJad != null && newJad != null) {
            return Url.samePlace(oldJad, newJad);
        }
        String oldJar = old.get("MIDlet-Jar-URL");
        return oldJar != null && r.jarUrl != null && Url.samePlace(oldJar, r.jarUrl);
    }

    /** State 7: an update from another host needs the user's consent. */
    static void checkUpdateHost(Installer installer) {
        InstallRequest r = installer.request;
        if (r.previousJadUrl == null || r.force) {
            return;
        }
        String newUrl = r.sourceJadUrl != null ? r.sourceJadUrl : r.jadUrl;
        String oldHost = Url.host(r.previousJadUrl);
        String newHost = Url.host(newUrl);
        boolean differ;
        if ((oldHost == null) != (newHost == null)) {
            differ = true;
        } else {
            differ = oldHost != null && !newHost.toLowerCase().startsWith(oldHost.toLowerCase());
        }
        if (differ) {
            r.pendingWarning = new InstallException(34, r.previousJadUrl);
        }
    }

    /** State 11. */
    static void checkSpace(Installer installer) throws InstallException {
        InstallRequest r = installer.request;
        int dataSize = 0;
        String data = r.attributes.get("MIDlet-Data-Size");
        if (data != null) {
            try {
                dataSize = Integer.parseInt(data);
            } catch (NumberFormatException e) {
                throw fail(installer, 22, 29, null);
            }
        }
        long needed = 2L * r.descriptorBytes.length + (r.archiveOnly ? 0 : r.jarSize) + dataSize;
        if (needed > FileUtil.availableSpace()) {
            throw fail(installer, 1, 30, String.valueOf((needed + 1023) / 1024));
        }
        String confirm = r.attributes.get("MIDlet-Install-Confirm");
        if (confirm != null) {
            r.pendingWarning = new InstallException(44, confirm);
        }
    }

    /** State 15. */
    static void checkManifest(Installer installer) throws IOException {
        InstallRequest r = installer.request;
        JadProperties a = r.attributes;
        int result;
        try {
            byte[] manifest = SuiteFiles.readManifest(r.tempFile);
            if (manifest == null) {
                throw new IOException("no manifest");
            }
            result = a.loadManifest(new ByteArrayInputStream(manifest));
        } catch (InstallException e) {
            // An attribute the manifest must carry is missing: said as such, not as a corrupt
            // archive, so that the user learns which one.
            installer.report(5);
            throw e;
        } catch (IOException e) {
            throw fail(installer, 30, 36, null);
        }
        if (a.get(JadProperties.NAME) != null) {
            r.suiteName = a.get(JadProperties.NAME);
        }
        if (result != 0) {
            throw fail(installer, 5, result, null);
        }
        checkEnvironment(installer, a);
        checkProfileAndConfiguration(installer);
        Vector classes = new Vector();
        for (int n = 1; a.get("MIDlet-" + n) != null; n++) {
            String[] f = Main.split(a.get("MIDlet-" + n), 3);
            if (f[0] == null || f[0].length() == 0 || f[2] == null || f[2].length() == 0) {
                throw fail(installer, 30, 29, null);
            }
            classes.addElement(f[2]);
        }
        checkMidletClasses(installer, classes);
    }

    /** Every MIDlet class named must be in the archive: a suite that cannot start is refused. */
    private static void checkMidletClasses(Installer installer, Vector classes) throws InstallException {
        String[] names = new String[classes.size()];
        classes.copyInto(names);
        String missing;
        try {
            missing = SuiteFiles.missingClass(installer.request.tempFile, names);
        } catch (IOException e) {
            throw fail(installer, 30, 36, null);
        }
        if (missing != null) {
            throw fail(installer, 30, 36, missing);
        }
    }

    private static void checkProfileAndConfiguration(Installer installer) throws InstallException {
        InstallRequest r = installer.request;
        String profile = r.attributes.get("MicroEdition-Profile");
        boolean midp1 = false;
        int start = 0;
        while (start < profile.length()) {
            int space = profile.indexOf(' ', start);
            int end = space < 0 ? profile.length() : space;
            String part = profile.substring(start, end);
            start = end + 1;
            if (part.length() == 0) {
                continue;
            }
            if (part.equals("MIDP-1.0")) {
                midp1 = true;
            } else if (!part.equals("MIDP-2.0")) {
                throw fail(installer, 8, 40, null);
            }
        }
        if (midp1 && !r.signed) {
            r.domain = Main.getDomain("midp1");
        }
        int suite = configurationCode(r.attributes.get("MicroEdition-Configuration"));
        int device = configurationCode(System.getProperty("microedition.configuration"));
        if (suite == -1 || suite > device) {
            throw fail(installer, 8, 40, null);
        }
    }

    /** "CLDC-major.minor" as major * 1000 + minor; -1 for anything else. */
    static int configurationCode(String text) {
        if (text == null || !text.startsWith("CLDC-")) {
            return -1;
        }
        String v = text.substring(5);
        int dot = v.indexOf('.');
        if (dot < 0) {
            return -1;
        }
        try {
            return Integer.parseInt(v.substring(0, dot)) * 1000 + Integer.parseInt(v.substring(dot + 1));
        } catch (NumberFormatException e) {
            return -1;
        }
    }
}

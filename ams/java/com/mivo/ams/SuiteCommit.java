package com.mivo.ams;

import com.mivo.compiler.CompileDriver;
import com.mivo.io.FileUtil;
import com.mivo.rms.RecordStoreFile;
import java.io.IOException;

/**
 * Where an installed suite lives and how the commit puts it there. A suite's files lie in the
 * base directory named after its storage name ("s" + n + "_"): ".jah" (the rewritten archive)
 * with ".obj" (its stored code image), or "suite.jar" when the rewrite failed; "suite.utf" (its
 * attributes); "_d" + n + ".db" (its record stores).
 *
 * The commit is all or nothing, also when the process is killed half-way. Before it moves
 * anything it writes the journal "t.p.journal" (the storage name and the new entry's install
 * time); an update first moves the installed suite's files aside ("t.p.old" + their suffix).
 * The suite database's save is the commit point: the journal then names an entry that exists.
 * A failure before it (or a start that finds a journal whose entry does not exist) deletes the
 * new files and moves the old ones back, so an install that did not complete leaves nothing and
 * an update that did not complete leaves the installed suite, its entry and its record stores as
 * they were.
 */
final class SuiteCommit {
    static final String JOURNAL = InstallRequest.TEMP_NAME + ".journal";
    static final String BACKUP = InstallRequest.TEMP_NAME + ".old";
    /** The suffixes of a suite's program files (its record stores are not moved). */
    private static final String[] SUFFIXES = {".jah", ".obj", "suite.jar", "suite.utf"};

    private SuiteCommit() {
    }

    /** The attributes of an installed suite ("suite.utf"); null when they cannot be read. */
    static JadProperties installedAttributes(SelectorNode suite) {
        JadProperties a = new JadProperties(false);
        try {
            a.loadFile(FileUtil.absolutePath(suite.storageName + "suite.utf"));
            return a;
        } catch (IOException e) {
            return null;
        }
    }

    /** State 19. */
    static void commit(Installer installer) throws IOException {
        InstallRequest r = installer.request;
        if (r.storageName == null) {
            r.storageName = SelectorStream.newStorageName();
        }
        JadProperties a = r.attributes;
        String jad = r.sourceJadUrl != null ? r.sourceJadUrl : r.jadUrl;
        if (jad != null) {
            a.put("MIDlet-Jad-URL", jad);
        }
        if (r.signerCertificate != null) {
            a.put("::Signer", r.signerSubject);
            a.put("::SignerIssuer", r.signerIssuer);
            a.put("::SignerSerNo", r.signerSerial);
            a.put("::AuthorisOr", r.authorisingRoot);
        }
        synchronized (r) {
            if (r.cancelRequested) {
                installer.report(2);
                throw new InstallException(74);
            }
            if (installer.listener != null) {
                installer.listener.aboutToCommit();
            }
            r.committed = true;
        }
        String prefix = FileUtil.absolutePath(r.storageName);
        String base = FileUtil.absolutePath(InstallRequest.TEMP_NAME);
        long installTime = System.currentTimeMillis();
        boolean dropUserData = r.existingSuite != null && !r.sameSource && installer.listener != null
            && !installer.listener.keepUserData();
        String data = a.get("MIDlet-Data-Size");
        int dataSize = data == null ? 0 : parsePositive(data);
        StringBuffer originals = new StringBuffer();
        for (int i = 0; i < SUFFIXES.length; i++) {
            if (FileUtil.exists(prefix + SUFFIXES[i])) {
                originals.append(SUFFIXES[i]).append('|');
            }
        }
        try {
            writeJournal(r.storageName, installTime, originals.toString());
            for (int i = 0; i < SUFFIXES.length; i++) {
                if (originals.toString().indexOf(SUFFIXES[i] + "|") >= 0) {
                    FileUtil.renameOver(prefix + SUFFIXES[i], FileUtil.absolutePath(BACKUP + SUFFIXES[i]));
                }
            }
            if (r.keepOriginalJar) {
                FileUtil.renameOver(r.tempFile, prefix + "suite.jar");
                FileUtil.delete(base + ".obj");
                FileUtil.delete(base + ".jah");
            } else {
                // The stored code runs only under this storage name and beside this archive.
                CompileDriver.bindStoredImage(SuiteFiles.hostPath(base + ".obj"), SuiteFiles.hostPath(base + ".jah"),
                    r.storageName);
                FileUtil.delete(r.tempFile);
                FileUtil.renameOver(base + ".jah", prefix + ".jah");
                FileUtil.renameOver(base + ".obj", prefix + ".obj");
            }
            a.saveFile(prefix + "suite.utf");
            // An update reserves its size too: a store already there keeps its records and
            // grows to the new size. Stores that are dropped below are reserved again after.
            if (dataSize > 0 && !dropUserData) {
                RecordStoreFile.createReserved(prefix, dataSize);
            }
            r.newSuite = registerSuite(installer, r.storageName, a, installTime);
        } catch (Exception e) {
            AmsEnvironment.notifyPlatform(8, 2, null);
            rollBack(r.storageName, originals.toString());
            if (e instanceof IOException) {
                throw (IOException) e;
            }
            throw new RuntimeException(e.toString());
        }
        // The database holds the new entry: from here on the install stands.
        finishCommit();
        if (dropUserData) {
            try {
                RecordStoreFile.deleteAll(prefix);
                if (dataSize > 0) {
                    RecordStoreFile.createReserved(prefix, dataSize);
                }
            } catch (IOException e) {
                // the stores stay, or the space is not reserved; the suite is installed
            }
        }
        InstallSecurity.commitPush(r.storageName);
        r.state = InstallRequest.DONE;
        installer.reportFull(0, null, true);
        AmsEnvironment.notifyPlatform(8, 1, null);
    }

    private static int parsePositive(String text) {
        try {
            return Integer.parseInt(text);
        } catch (NumberFormatException e) {
            return 0;
        }
    }

    private static void writeJournal(String storageName, long installTime, String originals) throws IOException {
        JadProperties j = new JadProperties(false);
        j.add("storage", storageName);
        j.add("time", String.valueOf(installTime));
        j.add("originals", originals);
        String path = FileUtil.absolutePath(JOURNAL);
        j.saveFile(path + ".wrt");
        FileUtil.renameOver(path + ".wrt", path);
    }

    /** After the commit point: the journal and the installed suite's old files go. */
    private static void finishCommit() {
        FileUtil.delete(FileUtil.absolutePath(JOURNAL));
        for (int i = 0; i < SUFFIXES.length; i++) {
            FileUtil.delete(FileUtil.absolutePath(BACKUP + SUFFIXES[i]));
        }
    }

    /**
     * Undoes a commit that did not reach its commit point: the new files go, the installed
     * suite's files (originals: their suffixes, each followed by '|') come back from aside, and
     * the database keeps what it had saved. An original that was not moved aside yet stays.
     */
    private static void rollBack(String storageName, String originals) {
        String prefix = FileUtil.absolutePath(storageName);
        SelectorStream.init();  // the database as saved: the failed commit's entry was not
        for (int i = 0; i < SUFFIXES.length; i++) {
            String backup = FileUtil.absolutePath(BACKUP + SUFFIXES[i]);
            if (originals.indexOf(SUFFIXES[i] + "|") < 0) {
                FileUtil.delete(prefix + SUFFIXES[i]);
            } else if (FileUtil.exists(backup)) {
                try {
                    FileUtil.renameOver(backup, prefix + SUFFIXES[i]);
                } catch (IOException e) {
                    return;  // the journal stays: the next start tries again
                }
            }
        }
        if (SelectorStream.findSuite(storageName) == null) {
            // A new suite: the reserved record store made by this commit goes too.
            try {
                RecordStoreFile.deleteAll(prefix);
            } catch (IOException e) {
                // nothing of it may exist
            }
        }
        FileUtil.delete(FileUtil.absolutePath(JOURNAL));
    }

    /**
     * At the application manager's start: a commit that a stop interrupted is finished (its
     * entry is in the database) or undone, and the temporary files of installs go.
     */
    static void recover() {
        String journal = FileUtil.absolutePath(JOURNAL);
        FileUtil.delete(journal + ".wrt");
        if (FileUtil.exists(journal)) {
            JadProperties j = new JadProperties(false);
            try {
                j.loadFile(journal);
            } catch (IOException e) {
                // an empty journal: nothing was moved yet
            }
            String storage = j.get("storage");
            SelectorNode suite = storage == null ? null : SelectorStream.findSuite(storage);
            if (storage != null && (suite == null || !String.valueOf(suite.installTime).equals(j.get("time")))) {
                String originals = j.get("originals");
                rollBack(storage, originals == null ? "" : originals);
                if (FileUtil.exists(journal)) {
                    return;  // the old files could not come back: keep them aside for the next try
                }
            }
        }
        finishCommit();
        String base = FileUtil.absolutePath(InstallRequest.TEMP_NAME);
        FileUtil.delete(base);
        FileUtil.delete(base + ".jah");
        FileUtil.delete(base + ".obj");
    }

    /** The suite's database entry: a new one, or the installed suite's replaced. */
    static SelectorNode registerSuite(Installer installer, String storageName, JadProperties a, long installTime)
            throws IOException {
        InstallRequest r = installer.request;
        SelectorNode folder = r.targetFolder != null && installer.listener != null ? r.targetFolder
            : SelectorStream.getFirstRoot();
        SelectorNode suite = SelectorStream.findSuite(storageName);
        if (suite == null) {
            suite = new SelectorNode(SelectorNode.SUITE, null);
            suite.storageName = storageName;
            SelectorStream.appendChild(suite, folder);
        }
        while (suite.firstChild != null) {
            SelectorStream.unlink(suite.firstChild);
        }
        boolean preinstalled = (r.origin & InstallRequest.FROM_PREINSTALL) != 0
            || (SelectorStream.domainCode(r.domain) != 0 && a.get("MIDlet-PreInstalled") != null);
        suite.preinstalled = preinstalled;
        suite.removable = !preinstalled;
        suite.hidden = r.hidden;
        String name = r.suiteName != null ? r.suiteName : storageName;
        suite.displayName = name;
        suite.realName = name;
        suite.vendor = a.get(JadProperties.VENDOR);
        suite.version = a.get(JadProperties.VERSION);
        suite.domain = r.domain;
        if (r.signerCertificate != null) {
            suite.rootKeyHash = r.rootKeyHash;
            suite.rootCertHash = r.rootCertHash;
            suite.signingInfo = r.signingInfo;
        }
        // The user's answers to the suite before (the group markers as well as the permission
        // markers) go with it: an update may come from another signer or domain, and a group
        // still marked "yes, always" would show, and count in the exclusive groups' check, as
        // the new suite's choice while its permissions ask.
        suite.permissions = r.permissionLevels;
        suite.foregroundPermissions = null;
        suite.installTime = installTime;
        String icon = a.get("MIDlet-Icon");
        suite.icon = icon != null && icon.length() > 0 ? icon : null;
        // A named icon is for the list's icon loader to read, as for an entry read from the file.
        suite.iconSet = suite.icon != null ? 1 : 0;
        for (int n = 1; a.get("MIDlet-" + n) != null; n++) {
            String[] f = Main.split(a.get("MIDlet-" + n), 3);
            SelectorNode m = new SelectorNode(SelectorNode.MIDLET, f[0] != null ? f[0] : "");
            m.realName = m.displayName;
            m.icon = f[1] != null && f[1].length() > 0 ? f[1] : null;
            m.iconSet = m.icon != null ? 1 : 0;
            m.className = f[2];
            m.midletIndex = n;
            m.preinstalled = preinstalled;
            m.removable = !preinstalled;
            SelectorStream.appendChild(m, suite);
        }
        SelectorStream.save(suite);
        return suite;
    }

    /** The suites (and folders) an earlier preinstallation made go, unless they are linked in. */
    static void removeFlaggedSuites() throws IOException {
        java.util.Vector suites = SelectorStream.listAllSuites();
        for (int i = 0; i < suites.size(); i++) {
            SelectorNode s = (SelectorNode) suites.elementAt(i);
            if (s.preinstalled && !s.linkedIn) {
                removeSuite(s.storageName);
            }
        }
        java.util.Vector folders = SelectorStream.listAllFolders();
        for (int i = 0; i < folders.size(); i++) {
            SelectorNode f = (SelectorNode) folders.elementAt(i);
            if (f.parent != null && f.preinstalled && !f.linkedIn) {
                SelectorNode parent = f.parent;
                SelectorStream.unlink(f);
                SelectorStream.save(parent);
            }
        }
    }

    /** Deletes an installed suite: its files, its entry, its push entries; stores its deletion notice. */
    static void removeSuite(String storageName) throws IOException {
        SelectorNode suite = SelectorStream.findSuite(storageName);
        if (suite == null) {
            return;
        }
        JadProperties a = installedAttributes(suite);
        String notify = a == null ? null : a.get("MIDlet-Delete-Notify");
        String prefix = FileUtil.absolutePath(storageName);
        // The record stores go first: the user agreed to lose them, and when they filled the
        // volume the space they give back is what lets the suite database be written at all.
        RecordStoreFile.deleteAll(prefix);
        SelectorNode parent = suite.parent;
        SelectorNode before = suite.prevSibling;
        SelectorStream.unlink(suite);
        try {
            SelectorStream.save(parent != null ? parent : SelectorStream.getFirstRoot());
        } catch (IOException e) {
            // The database on file still lists the suite: so must the list the user sees.
            SelectorStream.relink(suite, parent, before);
            throw e;
        }
        java.util.Vector files = FileUtil.list(FileUtil.dirName(prefix) + "/");
        for (int i = 0; i < files.size(); i++) {
            String path = (String) files.elementAt(i);
            if (path.startsWith(prefix)) {
                FileUtil.delete(path);
            }
        }
        InstallSecurity.removePush(storageName);
        if (notify != null) {
            InstallNotifier.addPending(notify, null, 1, InstallNotifier.statusText(12));
        }
    }
}

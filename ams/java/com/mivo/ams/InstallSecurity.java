package com.mivo.ams;

import com.mivo.security.crypto.Base64;
import com.mivo.security.pki.SuiteSignatureVerifier;
import com.mivo.security.pki.X509Cert;
import java.io.IOException;
import java.io.InputStream;
import java.util.Vector;

/**
 * The install steps that decide a suite's protection domain (state 8), check the permissions it
 * asks for (states 10 and 17), verify a signed suite's certificates and archive signature
 * (states 8 and 14) and register its push connections (state 17).
 *
 * Push registration belongs to the push registry (PushHook, installed with the application
 * manager); without it the installer registers nothing and a suite's "MIDlet-Push-" entries are
 * only checked against its MIDlets.
 */
public final class InstallSecurity {
    private static final String CERTIFICATE = "MIDlet-Certificate-";
    private static final String PUSH_PERMISSION = "javax.microedition.io.PushRegistry";

    /** The push registry's side of an install; none until the push registry registers one. */
    public interface PushHook {
        /** Records a pending registration (IOException, IllegalArgumentException, ConnectionNotFoundException). */
        void registerConnection(String connection, String midletClass, String filter, String storageName,
            boolean trusted) throws IOException;

        /** CPL_push_markSuiteEntries: 1 marks a suite's entries for replacement, 0 removes them. */
        void markSuiteEntries(String storageName, int mode);

        /** CPL_push_commitSuiteEntries: 1 commits the pending entries of the suite, 0 drops them. */
        void commitSuiteEntries(String storageName, int mode);

        /** The storage names that have entries in the registry. */
        Vector suitesWithEntries();

        /** The permission a connection needs (SecurityPolicy.permissionNameForUrl). */
        String permissionFor(String connection);
    }

    private static PushHook push;

    private InstallSecurity() {
    }

    /** The push registry registers its side here (once, at its start). */
    public static synchronized void setPushHook(PushHook hook) {
        push = hook;
    }

    static void markPushForReplacement(String storageName) {
        PushHook p = push;
        if (p != null) {
            p.markSuiteEntries(storageName, 1);
        }
    }

    static void removePush(String storageName) {
        PushHook p = push;
        if (p != null && storageName != null) {
            p.markSuiteEntries(storageName, 0);
        }
    }

    static void commitPush(String storageName) {
        PushHook p = push;
        if (p != null) {
            p.commitSuiteEntries(storageName, 1);
        }
    }

    static void dropPendingPush(String storageName) {
        PushHook p = push;
        if (p != null && storageName != null) {
            p.commitSuiteEntries(storageName, 0);
        }
    }

    // ---------------------------------------------------------------- domain and signature

    /** State 8. */
    static void decideDomain(Installer installer) throws IOException {
        InstallRequest r = installer.request;
        if (r.domain != null) {
            return;
        }
        String profile = r.attributes.get("MicroEdition-Profile");
        r.domain = Main.getDomain(profile != null && profile.indexOf("MIDP-1.0") >= 0 ? "midp1" : "untrusted");
        if (r.attributes.get(JadProperties.SIGNATURE) != null) {
            try {
                authenticate(installer, false);
            } catch (InstallException e) {
                installer.report(9);
                throw e;
            }
        }
    }

    /** Tries the descriptor's certificate chains until one leads to a trusted root. */
    static void authenticate(Installer installer, boolean verifyOnly) throws InstallException {
        InstallRequest r = installer.request;
        if (!verifyOnly) {
            if (r.trustSummary != null) {
                return;
            }
            r.trustText = new StringBuffer();
        }
        for (int n = 1;; n++) {
            int result = tryChain(installer, n, verifyOnly);
            if (result == 1) {
                if (!verifyOnly) {
                    r.trustSummary = r.trustText.toString();
                }
                return;
            }
            if (result == -1) {
                if (n == 1) {
                    throw new InstallException(4, CERTIFICATE);
                }
                throw new InstallException(56, r.trustText == null ? null : r.trustText.toString());
            }
        }
    }

    /** 1: the chain leads to a trusted root; 0: it does not; -1: there is no chain n. */
    static int tryChain(Installer installer, int n, boolean verifyOnly) throws InstallException {
        InstallRequest r = installer.request;
        Vector certificates = new Vector();
        try {
            for (int m = 1;; m++) {
                String value = r.attributes.get(CERTIFICATE + n + "-" + m);
                if (value == null) {
                    break;
                }
                byte[] der = Base64.decode(value);
                certificates.addElement(SuiteSignatureVerifier.getCertObject(der, false, 0));
            }
        } catch (Exception e) {
            throw new InstallException(5);
        }
        if (certificates.size() == 0) {
            return -1;
        }
        SuiteSignatureVerifier.SignerRecord record = new SuiteSignatureVerifier.SignerRecord();
        X509Cert signer = SuiteSignatureVerifier.buildCertificatePath(certificates, record);
        if (r.trustText != null) {
            r.trustText.append(record.text.toString());
        }
        if (signer == null) {
            return 0;
        }
        r.domain = record.domain;
        r.signerSubject = record.signerSubject;
        r.signerIssuer = record.signerIssuer;
        r.signerSerial = record.signerSerial;
        r.authorisingRoot = record.rootSubject;
        r.rootKeyHash = record.rootKeyHash;
        r.rootCertHash = record.rootCertHash;
        r.signingInfo = record.displayName;
        if (!verifyOnly) {
            r.signerCertificate = signer;
        }
        return 1;
    }

    /** State 14: a signed suite's archive against its signature. */
    static void verifyArchive(Installer installer) throws IOException {
        InstallRequest r = installer.request;
        String signature = r.attributes.get(JadProperties.SIGNATURE);
        if (signature == null) {
            return;
        }
        try {
            authenticate(installer, false);
            InputStream in = new InstallDownload.FileInput(com.mivo.io.NativeFile.open(r.tempFile,
                com.mivo.io.NativeFile.MODE_READ));
            try {
                SuiteSignatureVerifier.verifyJarSignature(in, signature, (X509Cert) r.signerCertificate);
            } catch (SuiteSignatureVerifier.SignatureException e) {
                throw new InstallException(e.reason);
            } finally {
                in.close();
            }
        } catch (InstallException e) {
            installer.report(9);
            throw e;
        }
    }

    // ---------------------------------------------------------------- permissions

    /** Adds the permissions of list to the state; the ones needing consent to summary. */
    static void checkPermissionList(Installer installer, String list, StringBuffer summary,
            SuitePermissionState permissions, boolean required) throws InstallException {
        if (list == null || list.length() == 0) {
            return;
        }
        String[] names = JadProperties.splitList(list);
        for (int i = 0; i < names.length; i++) {
            String display = permissions.displayName(names[i]);
            if (listed(summary, display)) {
                continue;
            }
            int answer = permissions.markRequested(names[i]);
            if (answer == SuitePermissionState.DENIED) {
                if (required) {
                    installer.report(10);
                    throw new InstallException(58, names[i]);
                }
            } else if (answer == SuitePermissionState.ASK) {
                summary.append(display).append('\n');
            }
        }
    }

    /**
     * Whether the summary has a line that is the display name. A name that merely appears inside
     * another line is not listed: "Connector.http" lies within "Connector.https", and a permission
     * skipped as already listed is neither checked against the domain nor marked requested.
     */
    static boolean listed(StringBuffer summary, String display) {
        String text = "\n" + summary.toString();
        return text.indexOf("\n" + display + "\n") >= 0;
    }

    /** State 10: the descriptor's permissions, decided before the archive is fetched when it has both lists. */
    static void checkRequestedPermissions(Installer installer) throws InstallException {
        InstallRequest r = installer.request;
        JadProperties a = r.attributes;
        if (a.get(JadProperties.PERMISSIONS) == null) {
            return;
        }
        SuitePermissionState permissions = SuitePermissionState.forDomain(Main.getDomain(r.domain));
        StringBuffer summary = new StringBuffer();
        checkPermissionList(installer, a.get(JadProperties.PERMISSIONS), summary, permissions, true);
        if (a.get(JadProperties.PERMISSIONS_OPT) == null) {
            return;
        }
        checkPermissionList(installer, a.get(JadProperties.PERMISSIONS_OPT), summary, permissions, false);
        r.permissionLevels = r.signed ? permissions.restrictToRequested() : permissions.levels();
        r.permissions = permissions;
        warnForConsent(r, summary);
    }

    /** State 17: the merged attributes' permissions (unless state 10 settled them) and push entries. */
    static void checkArchivePermissions(Installer installer) throws InstallException {
        InstallRequest r = installer.request;
        StringBuffer summary = new StringBuffer();
        boolean settledBefore = r.permissions != null;
        if (!settledBefore) {
            SuitePermissionState permissions = SuitePermissionState.forDomain(Main.getDomain(r.domain));
            checkPermissionList(installer, r.attributes.get(JadProperties.PERMISSIONS), summary, permissions, true);
            checkPermissionList(installer, r.attributes.get(JadProperties.PERMISSIONS_OPT), summary, permissions,
                false);
            r.permissions = permissions;
            r.permissionLevels = r.signed ? permissions.restrictToRequested() : permissions.levels();
        }
        registerPush(installer, r.permissions, summary);
        if (!settledBefore) {
            warnForConsent(r, summary);
        }
    }

    private static void warnForConsent(InstallRequest r, StringBuffer summary) {
        if (summary.length() > 0 && !r.force) {
            r.pendingWarning = new InstallException(60, summary.toString());
        }
    }

    /** The "MIDlet-Push-" entries: each names a MIDlet of the suite and is handed to the push registry. */
    static void registerPush(Installer installer, SuitePermissionState permissions, StringBuffer summary)
            throws InstallException {
        InstallRequest r = installer.request;
        purgeOrphanPushEntries();
        boolean wasEmpty = summary.length() == 0;
        PushHook p = push;
        for (int n = 1; r.attributes.get("MIDlet-Push-" + n) != null; n++) {
            String value = r.attributes.get("MIDlet-Push-" + n);
            String[] f = Main.split(value, 3);
            String connection = f[0];
            String className = f[1];
            if (!isMidletClass(r.attributes, className)) {
                installer.report(11);
                throw new InstallException(51, "No MIDlet \"" + className + "\" found.");
            }
            if (p == null) {
                continue;
            }
            try {
                p.registerConnection(connection, className, f[2], r.storageName, r.signed);
            } catch (javax.microedition.io.ConnectionNotFoundException e) {
                installer.report(11);
                throw new InstallException(50, value);
            } catch (IOException e) {
                installer.report(11);
                throw new InstallException(48, value);
            } catch (IllegalArgumentException e) {
                installer.report(11);
                throw new InstallException(49, value);
            }
            String permission = p.permissionFor(connection);
            try {
                if (permission != null) {
                    permissions.check(permission);
                }
                permissions.check(PUSH_PERMISSION);
            } catch (SecurityException e) {
                installer.report(10);
                throw new InstallException(52, e.getMessage());
            }
            if (permission != null && wasEmpty) {
                String display = permissions.displayName(permission);
                if (!listed(summary, display)) {
                    summary.append(display).append('\n');
                }
            }
        }
        if (wasEmpty && summary.length() > 0) {
            summary.append(permissions.displayName(PUSH_PERMISSION)).append('\n');
        }
    }

    private static boolean isMidletClass(JadProperties a, String className) {
        for (int m = 1; a.get("MIDlet-" + m) != null; m++) {
            String[] f = Main.split(a.get("MIDlet-" + m), 3);
            if (f[2] != null && f[2].equals(className)) {
                return true;
            }
        }
        return false;
    }

    /** Entries of suites that are not installed (left by an install that stopped) go. */
    static void purgeOrphanPushEntries() {
        PushHook p = push;
        if (p == null) {
            return;
        }
        Vector suites = p.suitesWithEntries();
        for (int i = 0; i < suites.size(); i++) {
            String name = (String) suites.elementAt(i);
            if (SelectorStream.findSuite(name) == null) {
                p.markSuiteEntries(name, 0);
            }
        }
    }
}

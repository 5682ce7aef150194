package com.mivo.ams;

import com.mivo.compiler.ArchiveDamageError;
import com.mivo.compiler.CompilationException;
import com.mivo.compiler.CompileDriver;
import com.mivo.i18n.I18N;
import com.mivo.i18n.TextIds;
import com.mivo.io.FileUtil;
import java.io.IOException;
import java.io.InputStream;
import java.util.Vector;
import javax.microedition.io.HttpConnection;

/**
 * Turns an install request into an installed suite: a numbered state machine over the request,
 * each state one step (fetch the descriptor, check it, ask, fetch the archive, check the
 * manifest and permissions, compile, commit) that names the next. One install runs at a time
 * (run holds the Installer's monitor); cancel may come from any thread and takes the request's
 * monitor, which the commit takes around its last cancellation check.
 *
 * A step that needs the user's consent stores a pending warning and run returns false; run again
 * with the same request resumes after it. Every file an install makes before its commit is a
 * temporary one ("t.p", "t.p.jah", "t.p.obj" in the base directory) that cleanupTemp removes;
 * the commit moves them under the suite's storage name and undoes itself when it fails.
 */
public final class Installer {
    private static Installer instance;

    HttpConnection connection;
    InputStream stream;
    InstallListener listener;
    InstallRequest request;

    static {
        CommandInstaller.register(new CommandLineInstall());
    }

    private Installer() {
    }

    /**
     * At the application manager's start: the pending status reports are loaded, and a commit a
     * stop interrupted is finished or undone (its temporary files go).
     */
    public static void startUp() {
        InstallNotifier.load();
        SuiteCommit.recover();
    }

    public static synchronized Installer getInstance() {
        if (instance == null) {
            instance = new Installer();
        }
        return instance;
    }

    /** True when the suite is installed; false when cancelled or a warning is pending. */
    public synchronized boolean run(InstallRequest r) throws IOException {
        request = r;
        listener = r.listener;
        while (r.state < InstallRequest.DONE) {
            r.pendingWarning = null;
            if (r.cancelRequested) {
                r.state = InstallRequest.CANCELLED;
            }
            if (!r.localStep(this)) {
                if (r.state == InstallRequest.CANCELLED) {
                    cleanupTemp(r);
                    report(2);
                    AmsEnvironment.notifyPlatform(7, 2, null);
                    return false;
                }
                step(r);
            }
            if (r.pendingWarning != null || r.unansweredQuestion != null) {
                return false;
            }
        }
        AmsEnvironment.notifyPlatform(2, 1, null);
        return true;
    }

    private void step(InstallRequest r) throws IOException {
        switch (r.state) {
        case InstallRequest.CHECK_ADDRESS:
            checkAddress(r);
            break;
        case InstallRequest.FETCH_DESCRIPTOR:
            fetchDescriptorStep(r);
            break;
        case InstallRequest.CONFIRM_DOWNLOAD:
            if (!r.archiveOnly && !r.force && listener != null) {
                listener.confirmDownload(r.attributes);
            }
            r.state = InstallRequest.CHOOSE_FOLDER;
            break;
        case InstallRequest.FETCH_LONE_ARCHIVE:
            r.jarSize = InstallDownload.fetchArchive(this, r.jadUrl, r.tempFile, 0);
            r.state = InstallRequest.READ_MANIFEST;
            break;
        case InstallRequest.READ_MANIFEST:
            readManifestAsDescriptor(r);
            r.state = InstallRequest.CHECK_DESCRIPTOR;
            break;
        case InstallRequest.CHECK_DESCRIPTOR:
            InstallChecks.checkDescriptor(this);
            break;
        case InstallRequest.DESCRIPTOR_CHECKED:
            r.state = InstallRequest.CHECK_UPDATE_HOST;
            break;
        case InstallRequest.CHECK_UPDATE_HOST:
            r.state = InstallRequest.CONFIRM_DOWNLOAD;
            InstallChecks.checkUpdateHost(this);
            break;
        case InstallRequest.CHOOSE_FOLDER:
            chooseFolder(r);
            r.state = InstallRequest.DECIDE_DOMAIN;
            break;
        case InstallRequest.DECIDE_DOMAIN:
            InstallSecurity.decideDomain(this);
            r.state = InstallRequest.CHECK_REQUESTED_PERMISSIONS;
            break;
        case InstallRequest.CHECK_REQUESTED_PERMISSIONS:
            r.state = InstallRequest.REVIEW_REQUEST;
            InstallSecurity.checkRequestedPermissions(this);
            break;
        case InstallRequest.REVIEW_REQUEST:
            if (!r.force && listener != null) {
                listener.reviewRequest(r);
            } else if (!r.force && r.nobodyToAsk && SelectorStream.domainCode(r.domain) == 0) {
                r.unansweredQuestion = I18N.getString(TextIds.UNSIGNED_INSTALL_QUESTION, r.suiteName);
                return;
            }
            r.state = InstallRequest.CHECK_SPACE;
            break;
        case InstallRequest.CHECK_SPACE:
            r.state = InstallRequest.SPACE_CHECKED;
            InstallChecks.checkSpace(this);
            break;
        case InstallRequest.SPACE_CHECKED:
            r.state = r.archiveOnly ? InstallRequest.CHECK_ARCHIVE_PERMISSIONS : InstallRequest.FETCH_ARCHIVE;
            break;
        case InstallRequest.FETCH_ARCHIVE:
            InstallDownload.fetchArchive(this, r.jarUrl, r.tempFile, r.jarSize);
            r.state = InstallRequest.VERIFY_ARCHIVE;
            break;
        case InstallRequest.VERIFY_ARCHIVE:
            InstallSecurity.verifyArchive(this);
            r.state = InstallRequest.CHECK_MANIFEST;
            break;
        case InstallRequest.CHECK_MANIFEST:
            InstallChecks.checkManifest(this);
            r.state = InstallRequest.CHECK_ARCHIVE_PERMISSIONS;
            break;
        case InstallRequest.CHECK_ARCHIVE_PERMISSIONS:
            r.state = InstallRequest.COMPILE;
            InstallSecurity.checkArchivePermissions(this);
            break;
        case InstallRequest.COMPILE:
            compile(r);
            r.state = InstallRequest.COMMIT;
            break;
        case InstallRequest.COMMIT:
            SuiteCommit.commit(this);
            break;
        default:
            // 16 and 20 to 22 have no step and nothing leads to them
            throw new IllegalStateException("install state " + r.state);
        }
    }

    /** State 0. */
    private void checkAddress(InstallRequest r) throws IOException {
        if (r.jadUrl == null || r.jadUrl.length() == 0) {
            throw new InstallException(43);
        }
        if (!r.jadUrl.toLowerCase().endsWith(".jar")) {
            r.state = InstallRequest.FETCH_DESCRIPTOR;
            return;
        }
        r.archiveOnly = true;
        if (isLocalUrl(r.jadUrl)) {
            int size;
            try {
                size = com.mivo.io.NativeFile.sizeOf(r.jadUrl.substring(8));
            } catch (IOException e) {
                size = 0;  // the copy says that the file is missing
            }
            if (size > FileUtil.availableSpace()) {
                report(1);
                throw new InstallException(30, String.valueOf((size + 1023) / 1024));
            }
            if (r.jarUrl == null) {
                r.jarUrl = r.jadUrl;
            }
        }
        r.state = InstallRequest.FETCH_LONE_ARCHIVE;
    }

    /** State 1. */
    private void fetchDescriptorStep(InstallRequest r) throws IOException {
        try {
            r.descriptorBytes = InstallDownload.fetchDescriptor(this);
            r.state = InstallRequest.CHECK_DESCRIPTOR;
        } catch (InstallException e) {
            String type = e.extra1;
            if (("application/java".equals(type) || "application/java-archive".equals(type))
                    && !r.jadUrl.toLowerCase().endsWith(".jad")) {
                r.archiveOnly = true;
                r.state = InstallRequest.FETCH_LONE_ARCHIVE;
                return;
            }
            throw e;
        }
    }

    /** State 4: an archive-only install reads its manifest in place of a descriptor. */
    private void readManifestAsDescriptor(InstallRequest r) throws IOException {
        try {
            byte[] manifest = SuiteFiles.readManifest(r.tempFile);
            if (manifest == null) {
                throw new IOException("no manifest");
            }
            r.descriptorBytes = manifest;
        } catch (IOException e) {
            report(7);
            throw new InstallException(36);
        } catch (IllegalArgumentException e) {
            report(7);
            throw new InstallException(36);
        }
    }

    /** State 24. */
    private void chooseFolder(InstallRequest r) {
        SelectorNode folder;
        if (r.existingSuite != null) {
            folder = r.existingSuite.parent != null ? r.existingSuite.parent : SelectorStream.getFirstRoot();
        } else if (listener == null || r.force) {
            folder = SelectorStream.getFirstRoot();
        } else {
            folder = listener.chooseFolder();
        }
        if (folder == null) {
            cancel();
            return;
        }
        r.targetFolder = folder;
        r.storageRoot = SelectorNode.getRoot(folder);
        r.tempFile = FileUtil.absolutePath(InstallRequest.TEMP_NAME);
    }

    /** State 18: the archive compiled into "t.p.obj" and rewritten without its classes into "t.p.jah". */
    private void compile(InstallRequest r) throws IOException {
        if (listener != null) {
            listener.showMessage(266, true);
        }
        String base = FileUtil.absolutePath(InstallRequest.TEMP_NAME);
        final String jar = SuiteFiles.hostPath(r.tempFile);
        final String image = SuiteFiles.hostPath(base + ".obj");
        if (r.measureMemory) {
            MemoryMeasurement.run(new MemoryMeasurement.Trial() {
                public boolean passes() {
                    try {
                        CompileDriver.compileToFile(jar, image, null, null);
                        return true;
                    } catch (Exception e) {
                        return false;
                    } catch (OutOfMemoryError e) {
                        return false;
                    } finally {
                        CompileDriver.releaseCompiledArchive();
                    }
                }
            });
        }
        try {
            CompileDriver.compileToFile(jar, image, null, null);
            if (!r.cancelRequested && listener != null) {
                listener.showMessage(267, true);
            }
            boolean written;
            try {
                written = CompileDriver.writeStoredCopy(SuiteFiles.hostPath(base + ".jah"), 5);
            } catch (IOException e) {
                r.keepOriginalJar = true;
                written = true;
            }
            if (!written) {
                throw new InstallException(61);
            }
        } catch (CompilationException e) {
            throw new InstallException(61);
        } catch (OutOfMemoryError e) {
            throw new InstallException(66);
        } catch (ArchiveDamageError e) {
            // A class entry that cannot be read whole makes it a corrupt archive, named with the
            // entry and why.
            report(7);
            throw new InstallException(36, null, e.getMessage());
        } catch (Error e) {
            // Any other failure of the compiler: its message says which class and why.
            throw new InstallException(61, e.getMessage());
        } finally {
            CompileDriver.releaseCompiledArchive();
        }
    }

    /**
     * The descriptors and archives on the device, in the search's order, or null when there are
     * none. A file that follows one of the same display name (a suite's descriptor next to its
     * archive) is merged into it: a descriptor takes the place, an archive is dropped.
     */
    public Vector listInstallableFiles() {
        String text = findInstallableFiles();
        if (text == null || text.length() == 0) {
            return null;
        }
        Vector files = new Vector();
        InstallableFile last = null;
        for (int start = 0, end = text.indexOf(';'); end >= 0; start = end + 1, end = text.indexOf(';', start)) {
            InstallableFile f = new InstallableFile(text.substring(start, end));
            if (last != null && last.displayName.equals(f.displayName)) {
                if (f.isJad) {
                    files.setElementAt(f, files.size() - 1);
                    last = f;
                }
                continue;
            }
            files.addElement(f);
            last = f;
        }
        return files;
    }

    /** The device paths of the installable files, each followed by ';'. */
    private static native String findInstallableFiles();

    /** Marks the running request cancelled; false when none runs, a warning waits or it is committed. */
    public boolean cancel() {
        InstallRequest r = request;
        if (r == null || r.pendingWarning != null || r.committed) {
            return false;
        }
        synchronized (r) {
            if (r.committed) {
                return false;
            }
            r.cancelRequested = true;
        }
        InstallListener l = r.listener;
        if (l != null) {
            l.installCancelled();
        }
        InstallDownload.closeTransfer(this);
        return true;
    }

    public boolean isCancelled() {
        InstallRequest r = request;
        return r != null && r.cancelRequested;
    }

    /** Deletes the temporary files of a request and drops its pending push registrations. */
    public static void cleanupTemp(InstallRequest r) {
        String base = FileUtil.absolutePath(InstallRequest.TEMP_NAME);
        FileUtil.delete(base + ".jah");
        FileUtil.delete(base + ".obj");
        FileUtil.delete(r.tempFile);
        FileUtil.delete(base);
        InstallSecurity.dropPendingPush(r.storageName);
    }

    /** True for an address the file system answers ("file:///" in any case). */
    public static boolean isLocalUrl(String url) {
        return url.toLowerCase().startsWith("file:///");
    }

    // ---------------------------------------------------------------- status reports

    void report(int status) {
        reportFull(status, null, false);
    }

    void report(int status, String detail) {
        reportFull(status, detail, false);
    }

    void reportFull(int status, String detail, boolean isFinal) {
        InstallRequest r = request;
        if (r == null || r.attributes == null) {
            return;
        }
        sendReport(r.attributes.get("MIDlet-Install-Notify"), InstallNotifier.statusText(status), isFinal ? "" : null);
    }

    void sendReport(String address, String text, String key) {
        InstallRequest r = request;
        if (r != null && r.pendingReport != null) {
            InstallNotifier.removePending(r.pendingReport);
            r.pendingReport = null;
        }
        InstallNotifier.flush(null);
        if (address == null) {
            AmsEnvironment.notifyPlatform(6, 2, null);
            return;
        }
        if (AmsEnvironment.request(11, 0, new String[] {address, text}) == 11) {
            return;
        }
        if (r != null && r.origin == InstallRequest.NO_REPORT) {
            return;
        }
        int retries = text.startsWith("912 Deletion Notification") ? InstallRequest.FETCH_DESCRIPTOR : InstallRequest.REVIEW_REQUEST;
        try {
            boolean delivered = InstallNotifier.postStatus(address, retries, text, key);
            AmsEnvironment.notifyPlatform(6, delivered ? 1 : 5, address);
        } catch (RuntimeException e) {
            AmsEnvironment.notifyPlatform(6, 5, address);
            throw e;
        }
    }
}

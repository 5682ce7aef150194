package com.mivo.ams;

import com.mivo.io.CopyProgress;
import com.mivo.io.FileUtil;
import com.mivo.io.NativeFile;
import java.io.IOException;

/**
 * An install of files already on the device (preinstallation, the local install screen): the
 * descriptor is read from its folder, and the archive is copied from the same folder when the
 * descriptor's "MIDlet-Jar-URL" names a file there (else it is downloaded as usual).
 */
public class LocalInstallRequest extends InstallRequest {
    /** The folder of the files, with its trailing separator. */
    public final String sourceDir;
    String localJarPath;

    public LocalInstallRequest(String sourceDir, String fileName, boolean force, int origin) {
        super("file:///" + fileName, force, origin);
        this.sourceDir = sourceDir;
        this.fileNameOnly = true;
        this.sourceJadUrl = "file:///" + fileName;
    }

    protected boolean localStep(Installer installer) throws IOException {
        switch (state) {
        case FETCH_DESCRIPTOR:
            descriptorBytes = NameValueProperties.readAll(jadUrl.substring(8));
            progress();
            state = CHECK_DESCRIPTOR;
            return true;
        case CONFIRM_DOWNLOAD:
            findLocalJar();
            return false;
        case FETCH_LONE_ARCHIVE:
            copy(jadUrl.substring(8));
            state = READ_MANIFEST;
            return true;
        case FETCH_ARCHIVE:
            if (archiveOnly) {
                state = VERIFY_ARCHIVE;
                return true;
            }
            if (localJarPath == null) {
                return false;
            }
            copy(localJarPath);
            state = VERIFY_ARCHIVE;
            return true;
        default:
            return false;
        }
    }

    private void findLocalJar() {
        String value = attributes == null ? null : attributes.get("MIDlet-Jar-URL");
        if (value == null) {
            return;
        }
        if (!value.endsWith("/")) {
            String candidate = sourceDir + value.substring(value.lastIndexOf('/') + 1);
            if (NativeFile.isFile(candidate)) {
                localJarPath = candidate;
            }
        }
        if (localJarPath == null) {
            fileNameOnly = false;
        }
    }

    /** Copies the file in blocks (an archive need not fit in the heap), telling the listener. */
    private void copy(String from) throws IOException {
        final InstallListener l = listener;
        FileUtil.copyFile(from, tempFile, l == null ? null : new CopyProgress() {
            public void copied(int percent) {
                l.progress(percent);
            }
        });
        progress();
    }

    private void progress() {
        if (listener != null) {
            listener.progress(100);
        }
    }
}

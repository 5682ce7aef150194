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
        case 1:
            descriptorBytes = NameValueProperties.readAll(jadUrl.substring(8));
            progress();
            state = 5;
            return true;
        case 2:
            findLocalJar();
            return false;
        case 3:
            copy(jadUrl.substring(8));
            state = 4;
            return true;
        case 13:
            if (archiveOnly) {
                state = 14;
                return true;
            }
            if (localJarPath == null) {
                return false;
            }
            copy(localJarPath);
            state = 14;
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

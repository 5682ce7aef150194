package com.mivo.ams;

import com.mivo.zip.ZipArchive;
import java.io.IOException;

/** The installer's file helpers over device paths (the archive reader opens host paths). */
final class SuiteFiles {
    static final String MANIFEST = "META-INF/MANIFEST.MF";

    private SuiteFiles() {
    }

    /** The host path of a device path; IOException for a path the file layer refuses. */
    static String hostPath(String devicePath) throws IOException {
        String host = InstalledSuite.hostPath(devicePath);
        if (host == null) {
            throw new IOException(devicePath);
        }
        return host;
    }

    /** The manifest of the archive at the device path, or null when it has none. */
    static byte[] readManifest(String devicePath) throws IOException {
        ZipArchive jar = ZipArchive.openFile(hostPath(devicePath));
        try {
            return jar.readEntryBytes(MANIFEST);
        } finally {
            jar.close();
        }
    }
}

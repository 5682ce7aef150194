package com.mivo.ams;

import com.mivo.io.FileUtil;
import com.mivo.zip.ZipArchive;
import java.io.IOException;

/** The installer's file helpers over device paths (the archive reader opens host paths). */
final class SuiteFiles {
    static final String MANIFEST = "META-INF/MANIFEST.MF";
    /**
     * The largest manifest or descriptor the installer reads: real ones are a few kilobytes (a
     * certificate chain included), and the text is held several times over while it is checked
     * in a heap of a few megabytes.
     */
    static final int MAX_ATTRIBUTE_BYTES = 256 * 1024;
    /**
     * The largest manifest read: its main section is held to MAX_ATTRIBUTE_BYTES as it is
     * parsed, but a signed archive's manifest also has a section of digests for every file (a
     * hundred bytes each, so some 10000 files fit).
     */
    static final int MAX_MANIFEST_BYTES = 1024 * 1024;

    private SuiteFiles() {
    }

    /**
     * The device path of an installed suite's archive: the rewritten one (".jah", its resources
     * without the classes its stored image holds) when there is one, else "suite.jar".
     */
    static String archiveOf(String storagePrefix) {
        String rewritten = storagePrefix + ".jah";
        return FileUtil.exists(rewritten) ? rewritten : storagePrefix + "suite.jar";
    }

    /** The host path of a device path; IOException for a path the file layer refuses. */
    static String hostPath(String devicePath) throws IOException {
        String host = InstalledSuite.hostPath(devicePath);
        if (host == null) {
            throw new IOException(devicePath);
        }
        return host;
    }

    /**
     * The manifest of the archive at the device path, or null when it has none; IOException for
     * one larger than MAX_MANIFEST_BYTES.
     */
    static byte[] readManifest(String devicePath) throws IOException {
        ZipArchive jar = ZipArchive.openFile(hostPath(devicePath));
        try {
            return jar.readEntryBytes(MANIFEST, MAX_MANIFEST_BYTES);
        } finally {
            jar.close();
        }
    }

    /** The first of the dotted class names whose class file the archive lacks, or null. */
    static String missingClass(String devicePath, String[] classNames) throws IOException {
        ZipArchive jar = ZipArchive.openFile(hostPath(devicePath));
        try {
            for (int i = 0; i < classNames.length; i++) {
                if (!jar.contains(classNames[i].replace('.', '/') + ".class")) {
                    return classNames[i];
                }
            }
            return null;
        } finally {
            jar.close();
        }
    }
}

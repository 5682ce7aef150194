package com.mivo.ams;

import com.mivo.io.FileUtil;
import com.mivo.zip.ZipArchive;
import java.io.ByteArrayInputStream;
import java.io.IOException;

/**
 * What the suite list shows of an installed suite that its database node does not hold: its
 * attributes, read from the suite's archive ("suite.jar" after its storage name) and manifest.
 */
final class InstalledSuiteInfo {
    String vendor;
    String version;
    String descriptorUrl = "None";
    final JadProperties attributes = new JadProperties(false);

    static InstalledSuiteInfo of(SelectorNode suite) {
        InstalledSuiteInfo info = new InstalledSuiteInfo();
        info.vendor = suite.vendor;
        info.version = suite.version;
        // An installed suite's attributes (descriptor and manifest merged) are in "suite.utf";
        // a suite placed by hand has only its archive's manifest.
        JadProperties saved = SuiteCommit.installedAttributes(suite);
        if (saved != null) {
            for (int i = 0; i < saved.size(); i++) {
                info.attributes.add(saved.keyAt(i), saved.valueAt(i));
            }
            if (saved.get("MIDlet-Jad-URL") != null) {
                info.descriptorUrl = saved.get("MIDlet-Jad-URL");
            }
        } else try {
            // The archive reader opens host files, outside the device's file layer.
            String path = InstalledSuite.hostPath(FileUtil.absolutePath(suite.storageName + "suite.jar"));
            if (path == null) {
                return info;
            }
            ZipArchive jar = ZipArchive.openFile(path);
            try {
                // Bounded as an install reads it: a manifest that inflates past any heap (an
                // archive placed by hand never went through the install's checks) would end the
                // whole manager with OutOfMemoryError; an IOException leaves the node's fields.
                byte[] manifest = jar.readEntryBytes("META-INF/MANIFEST.MF", SuiteFiles.MAX_MANIFEST_BYTES);
                if (manifest != null) {
                    info.attributes.loadManifest(new ByteArrayInputStream(manifest));
                }
            } finally {
                jar.close();
            }
        } catch (IOException e) {
            // no archive: the node's own fields stand
        }
        if (info.vendor == null) {
            info.vendor = info.attributes.get("MIDlet-Vendor");
        }
        if (info.version == null) {
            info.version = info.attributes.get("MIDlet-Version");
        }
        return info;
    }
}

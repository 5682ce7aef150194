package com.mivo.ams;

import com.mivo.compiler.CompilationException;
import com.mivo.compiler.CompileDriver;
import com.mivo.io.FileUtil;
import com.mivo.security.SuitePermissions;
import com.mivo.security.SuiteRecord;
import java.io.IOException;

/**
 * An installed suite made ready to run: its attributes from its archive's manifest, the class
 * of the chosen MIDlet, and its code (the stored code image when there is one, else the archive
 * compiled into memory).
 */
class InstalledSuite extends MIDletSuite implements SuiteRecord {
    final SelectorNode node;

    InstalledSuite(SelectorNode suiteNode, String className) {
        super(suiteNode.storageName);
        this.node = suiteNode;
        this.midletClassName = className;
        InstalledSuiteInfo info = InstalledSuiteInfo.of(suiteNode);
        for (int i = 0; i < info.attributes.size(); i++) {
            attributes.add(info.attributes.keyAt(i), info.attributes.valueAt(i));
        }
        signed = SelectorStream.domainCode(suiteNode.domain) > 0;
    }

    /**
     * The permission state of the suite's domain and the markers its record keeps; a domain the
     * command line forces ("-domain") starts without the markers.
     */
    public synchronized SuitePermissions getPermissions() {
        if (permissions == null) {
            CommandState command = Main.getCommandState();
            String forced = command.domain;
            if (forced != null && !forced.equals(node.domain)) {
                permissions = new SuitePermissions(forced, null, null);
            } else {
                permissions = new SuitePermissions(node.domain, node.permissions, node.foregroundPermissions);
            }
            if (command.pushAccepted) {
                permissions.setGroupLevel(0, 4, null);
            }
        }
        return permissions;
    }

    public void setGroupLevel(int group, int mode) {
        getPermissions().setGroupLevel(group, mode, this);
    }

    /** The markers the user's answers left, saved with the suite's record. */
    public void storeMarkers(String permissionMarkers, String groupMarkers) {
        new NodeMarkers(node).storeMarkers(permissionMarkers, groupMarkers);
    }

    /** Loads the suite's code so that its classes can be found. */
    void prepare() throws IOException, CompilationException {
        String jar = SuiteFiles.archiveOf(storagePrefix);
        String obj = storagePrefix + ".obj";
        // The compiler opens its files on the host, outside the device's file layer.
        String hostJar = hostPath(jar);
        if (hostJar == null || !FileUtil.exists(jar)) {
            throw new IOException(jar);
        }
        if (FileUtil.exists(obj)) {
            try {
                CompileDriver.loadStoredImage(hostJar, hostPath(obj));
            } catch (CompilationException e) {
                if (e.getCode() == OTHER_BUILD) {
                    // Stored code another build of mivo wrote (another run-time image, or the VM's
                    // own words elsewhere) cannot run here, and the installed archive keeps no
                    // classes to compile again: the user is told to install the suite again.
                    throw new IOException(getProperty("MIDlet-Name")
                        + " was compiled by another build of mivo: install it again");
                }
                throw e;
            }
        } else {
            CompileDriver.compileInMemory(hostJar, null, null);
        }
    }

    /** CompilationException's code for stored code made for another run-time image or build. */
    private static final int OTHER_BUILD = 3;

    /** The host's path of a device path, or null for a path the file layer refuses. */
    static native String hostPath(String devicePath);
}

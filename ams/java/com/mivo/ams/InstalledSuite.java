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

    /**
     * Loads the suite's code so that its classes can be found: its stored image, checked whole and
     * bound to this suite before any of it runs, else (a suite kept with its whole archive) the
     * archive compiled into memory. IOException with the line the user is told when the stored
     * code cannot run.
     */
    void prepare() throws IOException, CompilationException {
        String jar = SuiteFiles.archiveOf(storagePrefix);
        String obj = storagePrefix + ".obj";
        // The compiler opens its files on the host, outside the device's file layer.
        String hostJar = hostPath(jar);
        if (hostJar == null || !FileUtil.exists(jar)) {
            throw new IOException(jar);
        }
        String name = getProperty("MIDlet-Name");
        boolean rewritten = isRewritten(jar);
        if (rewritten || FileUtil.exists(obj)) {
            String hostObj = hostPath(obj);
            if (hostObj == null) {
                throw new IOException(refusal(name, NO_IMAGE));
            }
            try {
                CompileDriver.loadStoredImage(hostJar, hostObj, node.storageName);
                return;
            } catch (CompilationException e) {
                if (rewritten || e.getCode() != NO_IMAGE) {
                    throw new IOException(refusal(name, e.getCode()));
                }
            } catch (IOException e) {
                throw new IOException(refusal(name, DAMAGED));
            }
        }
        CompileDriver.compileInMemory(hostJar, null, null);
    }

    /**
     * Why the installed suite of that storage name cannot run, in the words prepare would use, or
     * null when it can: its stored code checked as a start checks it, nothing loaded.
     */
    static String codeProblem(String storageName, String name) {
        int code = codeState(storageName);
        return code == LOADS ? null : refusal(name, code);
    }

    /**
     * LOADS when the installed suite's code can run, else why not (NO_IMAGE, OTHER_BUILD,
     * DAMAGED): its stored code checked as a start checks it, nothing loaded.
     */
    static int codeState(String storageName) {
        String prefix = FileUtil.absolutePath(storageName);
        String jar = SuiteFiles.archiveOf(prefix);
        String obj = prefix + ".obj";
        boolean rewritten = isRewritten(jar);
        if (!rewritten && !FileUtil.exists(obj)) {
            return LOADS;
        }
        String hostJar = hostPath(jar);
        String hostObj = hostPath(obj);
        if (hostJar == null || hostObj == null) {
            return NO_IMAGE;
        }
        int code;
        try {
            code = CompileDriver.checkStoredImage(hostJar, hostObj, storageName);
        } catch (IOException e) {
            code = DAMAGED;
        }
        return code == NO_IMAGE && !rewritten ? LOADS : code;
    }

    /**
     * A rewritten archive (".jah") keeps no classes: the stored image is the suite's only code,
     * and stored code that cannot run cannot be replaced by compiling the archive.
     */
    private static boolean isRewritten(String archive) {
        return archive.endsWith(".jah");
    }

    /** The line the user is told when the suite's stored code cannot run (code: why). */
    static String refusal(String name, int code) {
        if (code == OTHER_BUILD) {
            // Stored code another build of mivo wrote (another run-time image, the VM's own words
            // elsewhere, an earlier format), or bound to another suite or archive.
            return name + " was compiled by another build of mivo: install it again";
        }
        return name + "'s compiled code is damaged or missing: install it again";
    }

    /** What checkStoredImage answers for an image that loads. */
    static final int LOADS = -1;
    /** CompilationException's code for no stored image (or no regular file in its place). */
    private static final int NO_IMAGE = 2;
    /** CompilationException's code for stored code made for another run-time image or build. */
    private static final int OTHER_BUILD = 3;
    /** A damaged image (an IOException of the load or the check). */
    private static final int DAMAGED = 4;

    /** The host's path of a device path, or null for a path the file layer refuses. */
    static native String hostPath(String devicePath);
}

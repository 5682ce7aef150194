package com.mivo.ams;

import com.mivo.io.FileUtil;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.util.Vector;

/**
 * Installs, without questions, every descriptor of a folder that is not installed yet (the
 * "-preinstall" command; the launcher gives it when the suite database is missing and the
 * preinstall folder exists). It stops at the first failure, whose text it says on the console;
 * suites installed before it stay.
 *
 * The manager's progress form is not there yet: this runs headless and ends the command.
 */
public final class Preinstaller extends InstallListener {
    private volatile boolean cancelled;

    public SelectorNode chooseFolder() {
        return SelectorStream.getFirstRoot();
    }

    public void handleBack() {
        cancel();
    }

    public boolean progress(int percent) {
        return !cancelled;
    }

    public void cancel() {
        cancelled = true;
        Installer.getInstance().cancel();
    }

    /** True when a suite with the descriptor's vendor and name is installed. */
    public static boolean isInstalled(String descriptorPath) throws IOException {
        JadProperties a = new JadProperties(true);
        a.loadDescriptor(new ByteArrayInputStream(NameValueProperties.readAll(descriptorPath)), "UTF-8");
        return SelectorStream.findByNameAndVendor(a.get(JadProperties.VENDOR), a.get(JadProperties.NAME)) != null;
    }

    /** The descriptors of the folder, last listed first; null when the folder is done already. */
    static Vector descriptors(String folder) throws IOException {
        Vector files = FileUtil.list(folder);
        Vector descriptors = new Vector(10);
        for (int i = files.size() - 1; i >= 0; i--) {
            String path = (String) files.elementAt(i);
            if (path.toLowerCase().endsWith(".jad")) {
                descriptors.addElement(path);
            }
        }
        if (descriptors.size() == 0 || isInstalled((String) descriptors.lastElement())) {
            return null;
        }
        return descriptors;
    }

    /** Runs the preinstallation of the command state's folder. */
    public void run(CommandState state) {
        String folder = state.preinstallFolder;
        Vector descriptors;
        try {
            descriptors = descriptors(folder);
        } catch (IOException e) {
            System.out.println("49: " + e);
            return;
        }
        if (descriptors == null) {
            AmsEnvironment.notifyPlatform(3, 1, null);
            return;
        }
        state.splashShown = true;
        if (!state.dontDelete) {
            try {
                SuiteCommit.removeFlaggedSuites();
            } catch (IOException e) {
                System.out.println("49: " + e);
                return;
            }
        }
        for (int i = 0; i < descriptors.size() && !cancelled; i++) {
            String path = (String) descriptors.elementAt(i);
            try {
                if (isInstalled(path)) {
                    continue;
                }
                LocalInstallRequest r = new LocalInstallRequest(folder, path, true, InstallRequest.FROM_PREINSTALL);
                r.listener = this;
                r.hidden = state.hidden;
                if (!Installer.getInstance().run(r)) {
                    Installer.cleanupTemp(r);
                    if (r.pendingWarning == null) {
                        break;  // cancelled: a normal end
                    }
                    throw r.pendingWarning;
                }
            } catch (Exception e) {
                String text = e instanceof InstallException
                    ? ((InstallException) e).getEnglishReason() : "49: " + e;
                System.out.println(path + ": " + text);
                AmsEnvironment.notifyPlatform(3, 2, e.getMessage());
                return;
            }
        }
        AmsEnvironment.notifyPlatform(3, cancelled ? 4 : 1, null);
    }
}

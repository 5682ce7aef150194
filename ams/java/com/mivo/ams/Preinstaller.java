package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.i18n.TextIds;
import com.mivo.io.FileUtil;
import java.io.IOException;
import java.io.InputStream;
import java.util.Vector;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Gauge;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.StringItem;

/**
 * Installs, without questions, every descriptor of a folder that is not installed yet (the
 * "-preinstall" command; the launcher gives it when the suite database is missing and the
 * preinstall folder exists), on the manager's screen: a progress form with a gauge over the
 * descriptors and one over the file being installed. It stops at the first failure, which an
 * error alert shows (and the console says); suites installed before it stay.
 */
public final class Preinstaller extends InstallListener implements CommandListener, Runnable {
    private static final int LAYOUT_LEFT_NEW_LINE = Item.LAYOUT_2 | Item.LAYOUT_LEFT;
    private static final int LAYOUT_CENTERED = Item.LAYOUT_VCENTER | Item.LAYOUT_CENTER;

    private final Manager manager;
    private final Display display;
    private final Installer installer = Installer.getInstance();
    private volatile Gauge fileGauge;
    private volatile boolean cancelled;

    Preinstaller(Manager manager, Display display) {
        this.manager = manager;
        this.display = display;
    }

    public SelectorNode chooseFolder() {
        return SelectorStream.getFirstRoot();
    }

    public void handleBack() {
        cancel();
    }

    public boolean progress(int percent) {
        Gauge g = fileGauge;
        if (g != null) {
            g.setValue(percent);
        }
        return !cancelled;
    }

    public boolean showMessage(int textId, boolean show) {
        Gauge g = fileGauge;
        if (g != null) {
            g.setLabel(I18N.getString(textId));
        }
        return true;
    }

    public void commandAction(Command c, Displayable d) {
        if (c == manager.cancelCommand) {
            cancel();
        } else {
            // the failure alert's dismiss
            manager.finish();
        }
    }

    /** The cancel command: the running install ends at its next round, the rest is not installed. */
    private void cancel() {
        cancelled = true;
        installer.cancel();
        Form f = new Form(I18N.getString(TextIds.PREINSTALLATION));
        StringItem text = new StringItem(null, I18N.getString(TextIds.STOPPING_INSTALLATION));
        text.setLayout(LAYOUT_CENTERED);
        f.append(text);
        display.setCurrent(f);
    }

    /** True when a suite with the descriptor's vendor and name is installed. */
    public static boolean isInstalled(String descriptorPath) throws IOException {
        JadProperties a = new JadProperties(true);
        InputStream in = FileUtil.openInput(descriptorPath);
        try {
            a.loadDescriptor(in, "UTF-8");
        } finally {
            FileUtil.closeQuietly(in);
        }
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

    /** The preinstallation of the command state's folder (the thread's body). */
    public void run() {
        CommandState state = Main.getCommandState();
        String folder = state.preinstallFolder;
        Vector descriptors;
        try {
            descriptors = descriptors(folder);
        } catch (IOException e) {
            fail(state, null, e);
            return;
        }
        if (descriptors == null) {
            AmsEnvironment.notifyPlatform(3, 1, null);
            end(state);
            return;
        }
        Gauge overall = new Gauge(I18N.getString(TextIds.PREINSTALL_ALL), false, descriptors.size(), 0);
        Gauge file = new Gauge(I18N.getString(TextIds.PREINSTALL_CURRENT), false, 100, 0);
        StringItem current = new StringItem(I18N.getString(TextIds.INSTALLING), "");
        Form form = new Form(I18N.getString(TextIds.PREINSTALLATION));
        current.setLayout(LAYOUT_LEFT_NEW_LINE);
        overall.setLayout(LAYOUT_LEFT_NEW_LINE);
        file.setLayout(LAYOUT_LEFT_NEW_LINE);
        form.append(current);
        form.append(overall);
        form.append(file);
        form.addCommand(manager.cancelCommand);
        form.setCommandListener(this);
        fileGauge = file;
        display.setCurrent(form);
        state.splashShown = true;
        try {
            if (!state.dontDelete) {
                SuiteCommit.removeFlaggedSuites();
            }
        } catch (IOException e) {
            fail(state, null, e);
            return;
        }
        manager.installing = true;
        for (int i = 0; i < descriptors.size() && !cancelled; i++) {
            String path = (String) descriptors.elementAt(i);
            file.setValue(0);
            overall.setValue(i + 1);
            current.setText(FileUtil.baseName(path));
            LocalInstallRequest r = null;
            try {
                if (isInstalled(path)) {
                    continue;
                }
                r = new LocalInstallRequest(folder, path, true, InstallRequest.FROM_PREINSTALL);
                r.listener = this;
                r.hidden = state.hidden;
                if (!installer.run(r)) {
                    Installer.cleanupTemp(r);
                    if (r.pendingWarning == null) {
                        break;  // cancelled: a normal end
                    }
                    throw r.pendingWarning;
                }
            } catch (Exception e) {
                // A download the cancel cut short ends here too: its temporary files go either way.
                if (r != null) {
                    Installer.cleanupTemp(r);
                }
                if (!cancelled) {
                    fail(state, path, e);
                    return;
                }
                break;
            }
        }
        AmsEnvironment.notifyPlatform(3, cancelled ? 4 : 1, null);
        end(state);
    }

    /** The end of the run: the manager ends, or shows its list when it manages. */
    private void end(CommandState state) {
        if (!state.manage) {
            manager.finish();
        } else {
            manager.showFolder(SelectorStream.getFirstRoot());
            manager.showList();
        }
    }

    /** A failure: said on the console and in an error alert; the rest is not installed. */
    private void fail(CommandState state, String path, Exception e) {
        String text = e instanceof InstallException
            ? ((InstallException) e).getLocalizedMessage("MIDlet", path, true) : "49: " + e;
        String reason = "cannot preinstall " + (path == null ? state.preinstallFolder : path) + ": "
            + (e instanceof InstallException ? ((InstallException) e).getEnglishReason() : e.toString());
        if (state.manage) {
            CommandOutcome.reported(reason);
            manager.showFolder(SelectorStream.getFirstRoot());
            manager.showMessage(text, false, null);
        } else if (CommandOutcome.unattended()) {
            CommandOutcome.failed(reason);
            manager.finish();
        } else {
            CommandOutcome.failed(reason);
            Alert a = new Alert(I18N.getString(TextIds.ERROR), text, null, AlertType.ERROR);
            a.setTimeout(Alert.FOREVER);
            a.setCommandListener(this);
            display.setCurrent(a);
        }
        AmsEnvironment.notifyPlatform(3, 2, e.getMessage());
    }
}

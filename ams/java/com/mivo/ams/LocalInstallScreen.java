package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.io.FileUtil;
import java.util.Vector;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.List;

/**
 * Installing a descriptor or an archive kept on the device: the files of the local install
 * folder ("Ams.local-install-dir", the device's root by default) ending in ".jad" or ".jar", and
 * the chosen one installed through the install screens.
 */
final class LocalInstallScreen implements CommandListener {
    private final Manager manager;
    private final List list;
    private final Vector paths = new Vector();
    private final String folder;

    LocalInstallScreen(Manager manager) {
        this.manager = manager;
        String dir = System.getProperty("Ams.local-install-dir");
        if (dir == null || dir.length() == 0) {
            dir = "/";
        }
        folder = dir.endsWith("/") ? dir : dir + "/";
        list = new List(I18N.getString(249), List.IMPLICIT);
        Vector files = FileUtil.list(folder);
        for (int i = 0; i < files.size(); i++) {
            String path = (String) files.elementAt(i);
            String ext = FileUtil.extension(path).toLowerCase();
            if (ext.equals(".jad") || ext.equals(".jar")) {
                paths.addElement(path);
                list.append(FileUtil.baseName(path), null);
            }
        }
        list.addCommand(manager.cancelCommand);
        list.setCommandListener(this);
    }

    void show() {
        manager.display.setCurrent(list);
    }

    public void commandAction(Command c, Displayable d) {
        int i = list.getSelectedIndex();
        if (c != List.SELECT_COMMAND || i < 0) {
            manager.showList();
            return;
        }
        String path = (String) paths.elementAt(i);
        InstallRequest r = new LocalInstallRequest(folder, path, false, InstallRequest.FROM_LOCAL_SCREEN);
        InstallScreen.start(manager, manager.display, FileUtil.baseName(path), r, false);
    }
}

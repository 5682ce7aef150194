package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.i18n.TextIds;
import com.mivo.io.FileUtil;
import com.mivo.io.NativeFile;
import com.mivo.zip.ZipArchive;
import java.io.ByteArrayInputStream;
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
import javax.microedition.lcdui.ImageItem;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.Spacer;

/**
 * Installing a descriptor or an archive kept on the device: a wait form while the device and its
 * storage cards are searched, then the list of what was found (a suite's descriptor stands for
 * its archive beside it), a file's details, and the chosen file installed through the install
 * screens. Nothing found: an error alert, then the screen it was opened from.
 */
final class LocalInstallScreen implements CommandListener {
    // Made with the screen: the run-time image runs class initialisers before the texts exist.
    private final Command install = AmsCommands.of(8, 226, Command.ITEM, 1);
    private final Command details = AmsCommands.of(21, 238, Command.ITEM, 1);
    private final Command back = AmsCommands.of(4, 222, Command.CANCEL, 99);
    private static final String MANIFEST = "META-INF/MANIFEST.MF";

    private final Manager manager;
    private final Display display;
    private final Displayable previous;
    private final List list;
    private Vector files;
    private String folder;
    private volatile boolean listingDone;

    LocalInstallScreen(Manager manager) {
        this.manager = manager;
        display = manager.display;
        previous = display.getCurrent();
        list = new List(I18N.getString(TextIds.LOCAL_APPLICATIONS), List.IMPLICIT);
    }

    /** Shows the wait form and builds the list on a thread of its own. */
    void show() {
        Form wait = new Form(I18N.getString(TextIds.SEARCHING_TITLE));
        wait.append(new ImageItem(null, IconLoader.getImage("_dt_8.png"),
            Item.LAYOUT_NEWLINE_BEFORE | Item.LAYOUT_NEWLINE_AFTER | Item.LAYOUT_CENTER, null));
        final Gauge busy = new Gauge(null, false, 100, 0);
        wait.append(busy);
        wait.append(new Spacer(0, 5));
        wait.append(I18N.getString(TextIds.SEARCHING_LOCAL));
        display.setCurrent(wait);
        new Thread() {
            public void run() {
                for (int value = 0; !listingDone; value = Math.min(2 * value + 15, 100)) {
                    busy.setValue(value);
                    try {
                        Thread.sleep(150);
                    } catch (InterruptedException e) {
                        // the next step comes sooner
                    }
                }
                busy.setValue(100);
            }
        }.start();
        new Thread() {
            public void run() {
                if (files == null) {
                    files = manager.installer.listInstallableFiles();
                }
                if (files != null) {
                    for (int i = 0; i < files.size(); i++) {
                        list.append(((InstallableFile) files.elementAt(i)).displayName, null);
                    }
                }
                listingDone = true;
                showList();
            }
        }.start();
    }

    private void showList() {
        if (list.size() == 0) {
            Alert a = new Alert(I18N.getString(TextIds.ERROR), I18N.getString(TextIds.NO_LOCAL_APPLICATIONS), null,
                    AlertType.ERROR);
            a.setTimeout(Alert.FOREVER);
            display.setCurrent(a, previous);
            return;
        }
        list.addCommand(install);
        list.addCommand(back);
        list.addCommand(details);
        list.setCommandListener(this);
        display.setCurrent(list);
    }

    public void commandAction(Command c, Displayable d) {
        if (c == back) {
            display.setCurrent(d == list ? previous : list);
            return;
        }
        int i = list.getSelectedIndex();
        if (i < 0) {
            return;
        }
        InstallableFile f = (InstallableFile) files.elementAt(i);
        if (c == install || c == List.SELECT_COMMAND) {
            InstallRequest r = new LocalInstallRequest(f.dir, f.dir + f.leafName, false, InstallRequest.FROM_LOCAL_SCREEN);
            InstallScreen.start(manager, display, f.leafName, r, false);
        } else if (c == details) {
            folder = f.dir;
            showDetails(f.leafName);
        }
    }

    /** The details of the file name in the current folder: its suite's attributes, or why not. */
    private void showDetails(String name) {
        String path = folder + name;
        Form form = new Form(I18N.getString(TextIds.INFORMATION) + ": " + name);
        try {
            JadProperties a = new JadProperties(true);
            String size;
            if (name.toLowerCase().endsWith(".jad")) {
                InputStream in = FileUtil.openInput(path);
                try {
                    a.loadDescriptor(in, "UTF-8");
                } finally {
                    FileUtil.closeQuietly(in);
                }
                size = kilobytes(a.get("MIDlet-Jar-Size"));
            } else {
                ZipArchive jar = ZipArchive.openFile(SuiteFiles.hostPath(path));
                try {
                    a.loadManifest(new ByteArrayInputStream(jar.readEntryBytes(MANIFEST)));
                } finally {
                    jar.close();
                }
                size = String.valueOf((NativeFile.sizeOf(path) + 1023) / 1024);
            }
            // The labels end with their colon.
            form.append(I18N.getString(TextIds.LOCAL_NAME_LABEL) + " " + a.get("MIDlet-Name") + "\n");
            form.append(I18N.getString(TextIds.SIZE_LABEL) + " " + size + "K\n");
            form.append(I18N.getString(TextIds.VERSION_LABEL) + " " + a.get("MIDlet-Version") + "\n");
            form.append(I18N.getString(TextIds.VENDOR_LABEL) + " " + a.get("MIDlet-Vendor") + "\n");
            String configuration = a.get("MicroEdition-Configuration");
            String profile = a.get("MicroEdition-Profile");
            if (configuration != null && profile != null) {
                form.append(configuration + ", " + profile + "\n");
            }
            if (a.get("MIDlet-1") != null) {
                form.append(I18N.getString(TextIds.MIDLETS_LABEL) + ":\n");
                for (int n = 1; a.get("MIDlet-" + n) != null; n++) {
                    String value = a.get("MIDlet-" + n);
                    int comma = value.indexOf(',');
                    form.append("  " + (comma <= 0 ? value : value.substring(0, comma)) + "\n");
                }
            }
        } catch (IOException e) {
            String why = e instanceof InstallException
                ? ((InstallException) e).getLocalizedMessage(name, null, true) : e.getMessage();
            Alert alert = new Alert(I18N.getString(TextIds.ERROR), I18N.getString(TextIds.DETAILS) + ": " + why, null,
                    AlertType.ERROR);
            alert.setTimeout(Alert.FOREVER);
            display.setCurrent(alert, list);
            return;
        }
        form.addCommand(back);
        form.setCommandListener(this);
        display.setCurrent(form);
    }

    /** A byte count as whole kilobytes, rounded up; a text that is no number as it stands. */
    private static String kilobytes(String bytes) {
        try {
            return String.valueOf((Integer.parseInt(bytes.trim()) + 1023) / 1024);
        } catch (RuntimeException e) {
            return bytes;
        }
    }
}

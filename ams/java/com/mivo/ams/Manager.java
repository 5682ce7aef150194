package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.i18n.TextIds;
import com.mivo.io.FileUtil;
import com.mivo.midp.lcdui.ItemCommandsList;
import com.mivo.util.Sorter;
import com.mivo.util.UnsyncVector;
import com.mivo.zip.ZipArchive;
import java.io.IOException;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.ImageItem;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.Spacer;
import javax.microedition.lcdui.TextBox;
import javax.microedition.lcdui.TextField;
import javax.microedition.midlet.MIDlet;

/**
 * The application manager's own MIDlet: the suite database as a list of folders, suites and
 * their MIDlets with icons, and the commands that open, start, remove, rename and move them.
 *
 * The manager never runs a suite itself: starting a MIDlet writes the choice into the command
 * state and ends the manager; Main runs the suite in the next VM life and then starts the
 * manager again, which selects the row it left (managerState and viewFolder of the command
 * state).
 *
 * The list is rebuilt from the database at every showFolder; row i shows entries[i]. All
 * screens run on the Display's event thread; showFolder and the icon loader hold the manager's
 * monitor, so rows are not replaced while the list is rebuilt.
 */
public final class Manager extends MIDlet implements CommandListener, Runnable, SystemMidlet {
    /** Prefix of a MIDlet row under its suite: the list draws it indented by 16 pixels. */
    static final String MIDLET_INDENT = "\u0007\u0010";

    /** The running manager, or null. */
    static Manager current;
    static int messageTimeout = Alert.FOREVER;
    /** Where the browser command opens the browser. */
    static final String BROWSER_HOME = "http://";

    /** Set by the install screens while they run; cleared when the list or an alert shows. */
    boolean installing;
    private Image suiteIcon;
    private Image emptyIcon;
    private Image midletIcon;
    private Image folderIcon;
    SelectorNode currentFolder;
    final Installer installer;
    ItemCommandsList list;
    final FolderScreens folders = new FolderScreens(this);
    final DeleteScreens deletes = new DeleteScreens(this);
    final SuiteDetails details = new SuiteDetails(this);
    /** The install screens of the running or last install, for the back key. */
    InstallScreen installScreen;
    private TextBox addressBox;
    private final UnsyncVector ordinaryCommands = new UnsyncVector(10, 0);
    private final UnsyncVector preinstalledCommands = new UnsyncVector(10, 0);
    private final UnsyncVector folderCommands = new UnsyncVector(10, 0);
    private final UnsyncVector listCommands = new UnsyncVector(10, 0);
    /** The code state (InstalledSuite.codeState) of each suite of the list shown, by storage name. */
    private final java.util.Hashtable codeStates = new java.util.Hashtable();
    final Display display;
    InstallRequest pendingRequest;
    private int entryCount;
    private boolean iconsPending;
    private boolean paused;
    private SelectorNode[] entries = new SelectorNode[0];
    SelectorNode pendingNode;
    private SelectorNode lastLaunched;

    final Command certificatesCommand = AmsCommands.of(320, 321, Command.SCREEN, 50);
    final Command openCommand = AmsCommands.of(234, 17, Command.SCREEN, 10);
    final Command detailsCommand = AmsCommands.of(238, 21, Command.ITEM, 20);
    final Command deleteCommand = AmsCommands.of(239, 22, Command.ITEM, 30);
    final Command deleteAllCommand = AmsCommands.of(259, 256, Command.SCREEN, 30);
    final Command updateCommand = AmsCommands.of(240, 23, Command.ITEM, 40);
    final Command permissionsCommand = AmsCommands.of(241, 24, Command.ITEM, 50);
    final Command renameCommand = AmsCommands.of(242, 25, Command.ITEM, 60);
    final Command backCommand = AmsCommands.of(218, 32, Command.BACK, 5);
    final Command moveCommand = AmsCommands.of(248, 34, Command.SCREEN, 10);
    final Command newFolderCommand = AmsCommands.of(31, 30, Command.SCREEN, 10);
    final Command localInstallCommand = AmsCommands.of(249, 46, Command.SCREEN, 10);
    final Command bookmarksCommand = AmsCommands.of(246, 246, Command.SCREEN, 10);
    final Command aboutCommand = AmsCommands.of(220, 2, Command.SCREEN, 666);
    final Command exitCommand = AmsCommands.of(221, 3, Command.EXIT, 990);
    final Command cancelCommand = AmsCommands.of(4, 4, Command.CANCEL, 10);
    final Command browserCommand = AmsCommands.of(115, 115, Command.SCREEN, 666666);
    final Command tckCommand = new Command("TCK Runner", Command.SCREEN, 100);
    final Command openFolderCommand = AmsCommands.of(65, 65, Command.ITEM, 10);
    /** Installing from an address the user types. */
    final Command installCommand = AmsCommands.of(900, 901, Command.SCREEN, 10);
    private final Command installAddressCommand = AmsCommands.of(227, 9, Command.OK, 1);

    /**
     * The native menu's table (MenuTable): the entry commands in the first sub-menu, the browser,
     * the local install and the bookmarks in the second, open on the left soft key, the rest in the menu.
     */
    private final Command[] menuCommands = {openFolderCommand, deleteCommand, updateCommand, renameCommand,
        moveCommand, permissionsCommand, detailsCommand, browserCommand, localInstallCommand, bookmarksCommand,
        openCommand, newFolderCommand, deleteAllCommand, certificatesCommand, aboutCommand, exitCommand};
    static final int[] menuGroups = {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 0, 0, 0, 0, 0};
    static final boolean[] menuSeparators = {true, false, false, false, true, false, false, false, false, false,
        false, false, false, false, true, false};

    private static boolean iconsRegistered;

    public Manager() {
        synchronized (Manager.class) {
            // After the base directory's files, which Main registered: a file overrides a drawing.
            if (!iconsRegistered) {
                iconsRegistered = true;
                IconLoader.addSource(new ManagerIcons());
            }
        }
        installer = Installer.getInstance();
        display = Display.getDisplay(this);
        CommandState state = Main.getCommandState();
        currentFolder = state.viewFolder != null ? state.viewFolder : SelectorStream.getFirstRoot();
    }

    // ---------------------------------------------------------------- life cycle

    protected void startApp() {
        synchronized (Manager.class) {
            current = this;
        }
        if (paused) {
            paused = false;
            return;
        }
        CommandState state = Main.getCommandState();
        // A message for the user (why the last command could not go on) shows over the list.
        String message = state.message;
        state.message = null;
        switch (state.commandType) {
        case CommandState.PREINSTALL:
            showFolder(currentFolder);
            new Thread(new Preinstaller(this, display)).start();
            return;
        case CommandState.CHOOSE:
            state.splashShown = true;
            SelectorNode suite = state.storageName == null ? null : SelectorStream.findSuite(state.storageName);
            if (suite != null) {
                showFolder(suite);
                showList();
            } else {
                // The manager's own list comes back behind the alert, with its commands.
                state.commandType = CommandState.MANAGE;
                showFolder(currentFolder);
                Alert a = new Alert(I18N.getString(TextIds.ERROR),
                    I18N.getString(TextIds.NOT_INSTALLED, state.storageName), image("_dukeok_8.png"),
                    AlertType.ERROR);
                a.setTimeout(Alert.FOREVER);
                display.setCurrent(a, list);
            }
            return;
        case CommandState.SELECT:
            if (SelectorStream.listSuites(null).size() == 0) {
                AmsEnvironment.notifyPlatform(1, -3, null);
                state.result = 0;
                finish();
                return;
            }
            break;
        default:
            break;
        }
        showFolder(currentFolder);
        restoreSelection();
        switch (state.commandType) {
        case CommandState.BROWSER_INSTALL:
        case CommandState.INSTALL_RUN:
        case CommandState.BROWSER_INSTALL_RUN:
            state.splashShown = true;
            if (isPageAddress(state.installUrl)) {
                discoverFromPage(state.installUrl);
            } else {
                installFromCommandLine(state, state.installUrl);
            }
            break;
        case CommandState.LOCAL_INSTALL:
            state.splashShown = true;
            String address = state.descriptorFile != null ? state.descriptorFile : state.jarUrl;
            String jar = Url.installAddress(state.jarUrl);
            state.descriptorFile = null;
            installFromCommandLine(state, address).jarUrl = jar;
            break;
        default:
            showList();
            if (message != null) {
                showMessage(message, false, null);
            }
            break;
        }
    }

    /** An address the discovery of a page takes rather than the installer. */
    static boolean isPageAddress(String address) {
        String a = address == null ? "" : address.toLowerCase();
        return a.endsWith(".html") || a.endsWith(".wml") || a.endsWith("/");
    }

    /** The install a command line asked for, through the install screens. */
    private InstallRequest installFromCommandLine(CommandState state, String address) {
        InstallRequest r = new InstallRequest(Url.installAddress(address), state.force, InstallRequest.FROM_COMMAND_LINE);
        r.hidden = state.hidden;
        r.measureMemory = state.memInstall;
        r.userName = state.userName;
        r.password = state.password;
        if (state.jarUrl != null) {
            r.jarUrl = state.jarUrl;
            state.jarUrl = null;
        }
        if (state.sourceJadUrl != null) {
            r.sourceJadUrl = state.sourceJadUrl;
        }
        pendingRequest = r;
        InstallScreen.start(this, display, "MIDlet", r, false);
        return r;
    }

    /** Lists the descriptors and archives a web page links to (the wait screen shows meanwhile). */
    public void discoverFromPage(String address) {
        PageDiscovery discovery = new PageDiscovery(this, address);
        Form wait = buildWaitForm(I18N.getString(TextIds.SEARCHING_PAGE), address, null);
        wait.setCommandListener(discovery);
        display.setCurrent(wait);
        new Thread(discovery).start();
    }

    protected void pauseApp() {
        paused = true;
    }

    protected void destroyApp(boolean unconditional) {
        synchronized (Manager.class) {
            if (current == this) {
                current = null;
            }
        }
    }

    /** Ends the manager; the command state says what the next VM life does. */
    void finish() {
        destroyApp(true);
        notifyDestroyed();
    }

    /** Ends the manager and the system. */
    void exitSystem() {
        Main.getCommandState().nextCommand = CommandState.NONE;
        finish();
    }

    // ---------------------------------------------------------------- the list

    /** Rebuilds the list for a folder (or, when choosing a MIDlet, a suite). */
    synchronized void showFolder(SelectorNode node) {
        currentFolder = node;
        iconsPending = false;
        entryCount = 0;
        MenuTable.publish(menuCommands, menuGroups, menuSeparators, 7, 3);
        String title = I18N.getString(TextIds.APPLICATIONS);
        if (node.isSuite() || (node.isFolder() && node.parent != null)) {
            title = nameOf(node);
        }
        ItemCommandsList l = new ItemCommandsList(title, List.IMPLICIT);
        codeStates.clear();
        ordinaryCommands.removeAllElements();
        preinstalledCommands.removeAllElements();
        folderCommands.removeAllElements();
        listCommands.removeAllElements();
        int type = Main.getCommandState().commandType;
        if (type == CommandState.SELECT) {
            listCommands.addElement(cancelCommand);
        } else if (type != CommandState.CHOOSE) {
            addCommandSets(node);
        }
        if (node.isFolder() && node.parent != null) {
            listCommands.addElement(backCommand);
        }
        UnsyncVector rows = rowsOf(node);
        entries = new SelectorNode[rows.size()];
        for (int i = 0; i < rows.size(); i++) {
            SelectorNode n = (SelectorNode) rows.elementAt(i);
            entries[entryCount++] = n;
            l.append(rowText(n), iconOf(n), rowCommands(n));
        }
        for (int i = 0; i < listCommands.size(); i++) {
            l.addCommand((Command) listCommands.elementAt(i));
        }
        l.setCommandListener(this);
        list = l;
        if (iconsPending) {
            new Thread(this).start();
        }
        if (l.size() > 0) {
            l.setSelectedIndex(0, true);
            l.focusChanged(0);
        }
    }

    /** The commands of the rows (by kind) and of the list. */
    private void addCommandSets(SelectorNode node) {
        boolean modifiable = node.modifiableContent;
        if (node.firstChild != null) {
            ordinaryCommands.addElement(detailsCommand);
            preinstalledCommands.addElement(detailsCommand);
            if (modifiable) {
                ordinaryCommands.addElement(deleteCommand);
                folderCommands.addElement(deleteCommand);
                ordinaryCommands.addElement(updateCommand);
                preinstalledCommands.addElement(updateCommand);
            }
            ordinaryCommands.addElement(permissionsCommand);
            preinstalledCommands.addElement(permissionsCommand);
            listCommands.addElement(renameCommand);
            if (modifiable) {
                ordinaryCommands.addElement(deleteAllCommand);
                folderCommands.addElement(deleteAllCommand);
                ordinaryCommands.addElement(moveCommand);
                folderCommands.addElement(moveCommand);
            }
        }
        listCommands.addElement(certificatesCommand);
        listCommands.addElement(installCommand);
        listCommands.addElement(localInstallCommand);
        listCommands.addElement(bookmarksCommand);
        if (modifiable) {
            listCommands.addElement(newFolderCommand);
        }
        listCommands.addElement(aboutCommand);
        listCommands.addElement(exitCommand);
        listCommands.addElement(browserCommand);
        if (SelectorStream.isTckRunnerEnabled()) {
            listCommands.addElement(tckCommand);
        }
    }

    /**
     * A row's commands: those of its kind, then its default (open folder or open); a suite whose
     * stored code cannot run is not offered open (selecting it says why).
     */
    private Command[] rowCommands(SelectorNode n) {
        UnsyncVector set = n.isFolder() ? folderCommands : n.preinstalled ? preinstalledCommands : ordinaryCommands;
        boolean opens = n.isFolder() || codeProblem(n) == null;
        Command[] commands = new Command[set.size() + (opens ? 1 : 0)];
        set.copyInto(commands);
        if (opens) {
            commands[set.size()] = n.isFolder() ? openFolderCommand : openCommand;
        }
        return commands;
    }

    /**
     * Why the suite of a suite's or MIDlet's row cannot run (its stored code checked as a start
     * checks it), or null; each suite checked once while a list is shown.
     */
    private String codeProblem(SelectorNode n) {
        SelectorNode suite = n.isMidlet() ? n.parent : n;
        if (suite == null || !suite.isSuite()) {
            return null;
        }
        Integer known = (Integer) codeStates.get(suite.storageName);
        if (known == null) {
            known = new Integer(InstalledSuite.codeState(suite.storageName));
            codeStates.put(suite.storageName, known);
        }
        if (known.intValue() == InstalledSuite.LOADS) {
            return null;
        }
        String name = InstalledSuiteInfo.of(suite).attributes.get("MIDlet-Name");
        return InstalledSuite.refusal(name != null ? name : nameOf(suite), known.intValue());
    }

    /**
     * The rows of a folder in list order: its visible children, each suite of several MIDlets
     * followed by its visible MIDlets, at the first root also the further roots; with
     * -viewPreinstalled the visible preinstalled nodes of the whole database instead.
     */
    static UnsyncVector rowsOf(SelectorNode node) {
        UnsyncVector rows = new UnsyncVector(10, 0);
        if (Main.getCommandState().viewPreinstalled) {
            for (SelectorNode root = SelectorStream.getFirstRoot(); root != null; root = root.nextSibling) {
                collectPreinstalled(root, rows);
            }
        } else {
            for (SelectorNode c = node.firstChild; c != null; c = c.nextSibling) {
                addRow(c, rows);
            }
            if (node == SelectorStream.getFirstRoot()) {
                for (SelectorNode root = node.nextSibling; root != null; root = root.nextSibling) {
                    if (!root.hidden) {
                        rows.addElement(root);
                    }
                }
            }
        }
        if (rows.size() > 1) {
            Sorter.sortVector(rows, (SelectorNode) rows.elementAt(0));
        }
        return rows;
    }

    private static void addRow(SelectorNode c, UnsyncVector rows) {
        if (c.hidden) {
            return;
        }
        rows.addElement(c);
        if (c.isSuite() && c.childCount > 1) {
            for (SelectorNode m = c.firstChild; m != null; m = m.nextSibling) {
                if (!m.hidden) {
                    rows.addElement(m);
                }
            }
        }
    }

    private static void collectPreinstalled(SelectorNode parent, UnsyncVector rows) {
        for (SelectorNode c = parent.firstChild; c != null; c = c.nextSibling) {
            if (c.preinstalled && !c.hidden) {
                addRow(c, rows);
            }
            if (c.isFolder()) {
                collectPreinstalled(c, rows);
            }
        }
    }

    /** A row's text: the node's name, a MIDlet under its suite indented. */
    String rowText(SelectorNode n) {
        String name = nameOf(n);
        return n.isMidlet() && n.parent != null && n.parent.childCount > 1 ? MIDLET_INDENT + name : name;
    }

    /** The name of a node; a folder without one is called as the root is. */
    static String nameOf(SelectorNode n) {
        return n.displayName != null ? n.displayName : I18N.getString(TextIds.APPLICATIONS);
    }

    /** The image of a row, and whether the icon loader has one to read (iconsPending). */
    private Image iconOf(SelectorNode n) {
        if (n.isFolder()) {
            return folderIcon();
        }
        if (n.isSuite()) {
            if (!named(n) && n.childCount == 1 && named(n.firstChild)) {
                // A suite of one MIDlet shows that MIDlet's icon.
                n.icon = n.firstChild.icon;
                n.iconSet = n.firstChild.iconSet;
                n.iconImage = n.firstChild.iconImage;
            }
            Image standard = n.childCount == 1 ? midletIcon() : suiteIcon();
            if (!named(n)) {
                return standard;
            }
            if (n.iconSet == 1) {
                // Until the loader has read it (and for good when it cannot), the usual icon.
                iconsPending = true;
            }
            return n.iconImage != null ? (Image) n.iconImage : standard;
        }
        if (n.iconSet == 2 && n.iconImage != null) {
            return (Image) n.iconImage;
        }
        if (named(n) && n.iconSet == 1) {
            iconsPending = true;
        }
        return midletIcon();
    }

    private static boolean named(SelectorNode n) {
        return n.icon != null && n.icon.length() > 0;
    }

    /** The icon loader: reads each named icon from its suite's archive and puts it on its row. */
    public synchronized void run() {
        ZipArchive jar = null;
        SelectorNode openSuite = null;
        try {
            for (int i = 0; i < entryCount && i < list.size(); i++) {
                SelectorNode n = entries[i];
                if (!named(n) || n.iconSet != 1) {
                    continue;
                }
                try {
                    SelectorNode suite = n.isMidlet() ? n.parent : n;
                    if (suite != openSuite) {
                        if (jar != null) {
                            jar.close();
                            jar = null;
                        }
                        openSuite = suite;
                        jar = openArchive(suite);
                    }
                    byte[] bytes = jar == null ? null : jar.readEntryBytes(entryName(n.icon));
                    Image image = bytes != null ? Image.createImage(bytes, 0, bytes.length) : midletIcon();
                    list.set(i, rowText(n), image);
                    n.iconImage = image;
                    n.iconSet = 2;
                } catch (Exception e) {
                    // the row keeps its default icon
                }
            }
        } finally {
            if (jar != null) {
                jar.close();
            }
        }
    }

    static ZipArchive openArchive(SelectorNode suite) throws IOException {
        // An installed suite's icons are in its rewritten archive; a suite placed by hand has its
        // archive only.
        String path = InstalledSuite.hostPath(SuiteFiles.archiveOf(FileUtil.absolutePath(suite.storageName)));
        return path == null ? null : ZipArchive.openFile(path);
    }

    /** An icon's name in the archive (the attribute may start with '/'). */
    private static String entryName(String icon) {
        return icon.startsWith("/") ? icon.substring(1) : icon;
    }

    Image image(String name) {
        return IconLoader.getImage(name);
    }

    private Image folderIcon() {
        if (folderIcon == null) {
            folderIcon = image("_folder_8.png");
        }
        return folderIcon;
    }

    private Image suiteIcon() {
        if (suiteIcon == null) {
            suiteIcon = image("_suite_8.png");
        }
        return suiteIcon;
    }

    private Image midletIcon() {
        if (midletIcon == null) {
            midletIcon = image("_single_8.png");
        }
        return midletIcon;
    }

    Image emptyIcon() {
        if (emptyIcon == null) {
            emptyIcon = image("_empty.png");
        }
        return emptyIcon;
    }

    /** The folder whose content the list shows. */
    public SelectorNode getCurrentFolder() {
        return currentFolder;
    }

    /** The node behind the selected row, or null. */
    SelectorNode selectedNode() {
        int i = list.getSelectedIndex();
        return i >= 0 && i < entryCount ? entries[i] : null;
    }

    /** The row of a node, searched from the last row; -1 when it has none. */
    int rowOf(SelectorNode node) {
        for (int i = entryCount - 1; i >= 0; i--) {
            if (entries[i] == node) {
                return i;
            }
        }
        return -1;
    }

    /** Selects a row; its commands join the list's (a selection made here reports no focus). */
    void select(int row) {
        if (row >= 0 && row < list.size()) {
            list.setSelectedIndex(row, true);
            list.focusChanged(row);
        }
    }

    // ---------------------------------------------------------------- screens

    /** Marks the manager as shown: a command-line install from now on reports on screen. */
    private void markShown() {
        CommandState state = Main.getCommandState();
        if (!state.manage) {
            state.manage = true;
            state.commandType = CommandState.MANAGE;
        }
    }

    public void showList() {
        markShown();
        installing = false;
        display.setCurrent(list);
    }

    public void showAlert(Alert alert) {
        markShown();
        installing = false;
        alert.setCommandListener(this);
        if (list != null) {
            display.setCurrent(alert, list);
        } else {
            display.setCurrent(alert);
        }
    }

    /** An information (info) or error message, in front of returnTo or else as the manager's alert. */
    public void showMessage(String text, boolean info, Displayable returnTo) {
        Alert a = new Alert(I18N.getString(info ? TextIds.INFORMATION_TITLE : TextIds.ERROR), text, null,
            info ? AlertType.INFO : AlertType.ERROR);
        a.setTimeout(messageTimeout);
        if (returnTo != null) {
            display.setCurrent(a, returnTo);
        } else {
            showAlert(a);
        }
    }

    /** The alert of a failure: printed with its stack trace, then shown in an ERROR alert. */
    public Alert errorAlert(Throwable e, String suiteName) {
        String text = (suiteName == null ? "" : suiteName) + "\n" + I18N.getString(TextIds.ERROR) + ": "
            + I18N.getString(TextIds.UNEXPECTED_ERROR, e.toString());
        System.out.println(text);
        e.printStackTrace();
        Alert a = new Alert(I18N.getString(TextIds.EXCEPTION_TITLE), text, null, AlertType.ERROR);
        a.setTimeout(Alert.FOREVER);
        return a;
    }

    /**
     * The wait screen of a download or a page: an image, the optional item, and the last part of
     * the address; its one command is cancel.
     */
    public Form buildWaitForm(String title, String address, Item item) {
        Form f = new Form(title);
        f.append(new ImageItem(null, image("_dt_8.png"), 0x303, null));
        if (item != null) {
            item.setLayout(Item.LAYOUT_LEFT);
            f.append(item);
        }
        f.append(new Spacer(0, 2));
        f.append(address.substring(address.lastIndexOf('/') + 1));
        f.addCommand(cancelCommand);
        return f;
    }

    private void showAbout() {
        String build = System.getProperty("vm.buildID");
        String line = build != null ? "Brolland Mivo Build ID: " + build + "\n\n" : "";
        Alert a = new Alert(I18N.getString(TextIds.ABOUT_TITLE), line + I18N.getString(TextIds.ABOUT_TEXT), null, null);
        a.setTimeout(Alert.FOREVER);
        a.addCommand(cancelCommand);
        showAlert(a);
    }

    // ---------------------------------------------------------------- starting

    /** Open or select on a row: a folder opens, a MIDlet (or a suite of one) starts. */
    private void openRow(SelectorNode node) {
        if (node == null) {
            return;
        }
        if (node.isFolder()) {
            showFolder(node);
            showList();
            return;
        }
        CommandState state = Main.getCommandState();
        if (state.commandType == CommandState.SELECT) {
            reportSelection(node, state);
            return;
        }
        // Stored code that cannot run is never started: the list says why instead.
        codeStates.clear();
        String problem = codeProblem(node);
        if (problem != null) {
            showMessage(problem, false, null);
            return;
        }
        if (node.isSuite() && node.childCount == 1) {
            node = node.firstChild;
        }
        launchEntry(node, 18);
    }

    /** Select mode: the choice goes to the platform and the manager ends. */
    private void reportSelection(SelectorNode node, CommandState state) {
        SelectorNode suite = node.isMidlet() ? node.parent : node;
        int number = node.isMidlet() ? positionOf(node) : 1;
        state.midletName = node.isMidlet() ? node.displayName : null;
        state.midletNumber = number;
        state.storageName = suite.storageName;
        AmsEnvironment.notifyPlatform(1, number, suite.storageName);
        state.result = 0;
        finish();
    }

    /** A MIDlet's 1-based position among its suite's children. */
    static int positionOf(SelectorNode midlet) {
        int n = 1;
        for (SelectorNode c = midlet.parent.firstChild; c != null && c != midlet; c = c.nextSibling) {
            n++;
        }
        return n;
    }

    /** Starts a MIDlet (a suite row starts nothing): the next VM life runs it. */
    public void launchEntry(SelectorNode node, int mode) {
        if (!node.isMidlet()) {
            return;
        }
        SelectorNode suite = node.parent;
        int number = positionOf(node);
        AmsEnvironment.notifyPlatform(14, mode, new Object[] {suite.storageName, new Integer(number)});
        rememberSelection(node);
        CommandState state = Main.getCommandState();
        state.nextCommand = CommandState.RUN;
        if (currentFolder.isSuite()) {
            currentFolder = currentFolder.parent;
        }
        state.viewFolder = currentFolder == SelectorStream.getFirstRoot() ? null : currentFolder;
        state.storageName = suite.storageName;
        state.midletName = node.displayName;
        // The position picks the MIDlet: a number left by an earlier command would pick another,
        // and two MIDlets may carry one name.
        state.midletNumber = number;
        state.midletClassName = null;
        state.descriptorFile = null;
        finish();
    }

    /** Remembers the row to select when the manager comes back (also across VM lives). */
    public void rememberSelection(SelectorNode node) {
        lastLaunched = node;
        CommandState state = Main.getCommandState();
        if (node.isMidlet()) {
            SelectorNode row = node.parent.childCount == 1 ? node.parent : node;
            state.managerState = rowOf(row);
        } else if (node.isSuite()) {
            state.managerState = -suiteNumber(node);
        }
        state.viewFolder = node.parent;
    }

    /** Selects the row remembered by rememberSelection, in this life or the one before. */
    public void restoreSelection() {
        if (lastLaunched != null) {
            SelectorNode suite = lastLaunched.isMidlet() ? lastLaunched.parent : lastLaunched;
            for (int i = entryCount - 1; i >= 0; i--) {
                if (entries[i] == lastLaunched || entries[i] == suite) {
                    select(i);
                    return;
                }
            }
        }
        int state = Main.getCommandState().managerState;
        if (state >= 0 && state < entryCount) {
            select(state);
        } else if (state < 0) {
            String storageName = SelectorStream.storageNameOf(-state);
            for (int i = entryCount - 1; i >= 0; i--) {
                SelectorNode suite = entries[i].isMidlet() ? entries[i].parent : entries[i];
                if (storageName.equals(suite.storageName)) {
                    select(i);
                    return;
                }
            }
        }
    }

    /** The number of a suite's storage name "sN_"; 0 for another name. */
    static int suiteNumber(SelectorNode suite) {
        String s = suite.storageName;
        if (s == null || s.length() < 3 || s.charAt(0) != 's' || !s.endsWith("_")) {
            return 0;
        }
        String digits = s.substring(1, s.length() - 1);
        return Main.isDecimal(digits) && digits.length() < 10 ? Integer.parseInt(digits) : 0;
    }

    // ---------------------------------------------------------------- commands

    public void commandAction(Command c, Displayable d) {
        if (d == list) {
            listCommand(c);
            return;
        }
        if (d == addressBox) {
            String address = addressBox.getString().trim();
            addressBox = null;
            if (c == installAddressCommand && address.length() > 0) {
                installFromAddress(address);
            } else {
                showList();
            }
            return;
        }
        // Cancel, or the end of an alert, on any other manager screen.
        pendingNode = null;
        showList();
    }

    /** The install command: a box for the address of a descriptor, an archive or a page. */
    private void askAddress() {
        addressBox = new TextBox(I18N.getString(TextIds.APPLICATION_ADDRESS), "http://", 256, TextField.URL);
        addressBox.addCommand(cancelCommand);
        addressBox.addCommand(installAddressCommand);
        addressBox.setCommandListener(this);
        display.setCurrent(addressBox);
    }

    private void installFromAddress(String address) {
        if (isPageAddress(address)) {
            discoverFromPage(address);
            return;
        }
        InstallRequest r = new InstallRequest(address, false, 0);
        InstallScreen.start(this, display, r.suiteName, r, false);
    }

    /** The update command: the suite's download address again, as an update. */
    private void update(SelectorNode suite) {
        JadProperties a = SuiteCommit.installedAttributes(suite);
        String address = a == null ? null : a.get("MIDlet-Jad-URL");
        if (address == null) {
            showMessage(I18N.getString(TextIds.NO_UPDATE_ADDRESS), false, null);
            return;
        }
        InstallRequest r = new InstallRequest(address, false, InstallRequest.FROM_UPDATE);
        InstallScreen.start(this, display, nameOf(suite), r, true);
    }

    private void listCommand(Command c) {
        SelectorNode node = selectedNode();
        if (c == List.SELECT_COMMAND || c == openCommand || c == openFolderCommand) {
            openRow(node);
        } else if (c == backCommand) {
            SelectorNode left = currentFolder;
            if (left.parent != null) {
                showFolder(left.parent);
                select(rowOf(left));
                showList();
            }
        } else if (c == exitCommand) {
            exitSystem();
        } else if (c == aboutCommand) {
            showAbout();
        } else if (c == installCommand) {
            askAddress();
        } else if (c == newFolderCommand) {
            folders.askNewFolder();
        } else if (c == deleteAllCommand) {
            deletes.askDeleteAll();
        } else if (c == certificatesCommand) {
            new CertificateScreen(this).show();
        } else if (c == localInstallCommand) {
            new LocalInstallScreen(this).show();
        } else if (c == bookmarksCommand) {
            new BookmarkScreen(this).show();
        } else if (c == browserCommand) {
            AmsEnvironment.request(10, 0, BROWSER_HOME);
        } else if (c == tckCommand) {
            TCKRunner.start();
            notifyDestroyed();
        } else if (c == cancelCommand) {
            CommandState state = Main.getCommandState();
            AmsEnvironment.notifyPlatform(1, -4, null);
            state.result = 0;
            finish();
        } else if (node == null) {
            return;
        } else if (c == renameCommand) {
            folders.askNewName(node);
        } else if (c == moveCommand) {
            folders.askMoveTarget(node);
        } else if (c == deleteCommand) {
            deletes.askDelete(node);
        } else if (c == detailsCommand) {
            details.show(node);
        } else if (c == updateCommand) {
            update(node.isMidlet() ? node.parent : node);
        } else if (c == permissionsCommand) {
            PermissionSettingsForm.show(this, node.isMidlet() ? node.parent : node);
        }
    }

    /**
     * The back key while the manager is in front (the scheduler's call, on the event dispatcher's
     * thread): handled on the Display's event thread, in turn with the commands.
     */
    static void backKey() {
        final Manager manager;
        synchronized (Manager.class) {
            manager = current;
        }
        if (manager == null) {
            return;
        }
        manager.display.callSerially(new Runnable() {
            public void run() {
                manager.handleBackKey();
            }
        });
    }

    /**
     * The back key while the manager is in front: the install screen's own handling while an
     * install runs; on the list, exit at the root and up one folder elsewhere; else the list.
     */
    void handleBackKey() {
        Displayable shown = display.getCurrent();
        if (shown == null) {
            exitSystem();
            return;
        }
        if (installing && installScreen != null) {
            installScreen.handleBack();
        } else if (shown == list) {
            listCommand(currentFolder.parent == null ? exitCommand : backCommand);
        } else {
            showList();
        }
    }
}

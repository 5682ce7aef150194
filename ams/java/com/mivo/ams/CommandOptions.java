package com.mivo.ams;

/**
 * The application manager's command-line options, one row an option: its name, how many values
 * follow it, the command it selects, what else it sets, and its help line. Arguments that name
 * no option are ignored. An option whose values are missing prints "Error: command line option
 * NAME lacking mandatory argument", leaves no command (result -1) and ends the reading.
 */
final class CommandOptions {
    /** The values column of -run: the next argument when there is one not starting with '-'. */
    private static final int OPTIONAL = -1;
    /** The command column of an option that leaves the command as it is. */
    private static final int KEEP = 0;

    // The "sets" column: what an option sets besides the command.
    private static final int NOTHING = 0;
    private static final int SELECT_SCREEN = 1;
    private static final int DONT_DELETE = 2;
    private static final int FORCE = 3;
    private static final int VIEW_PREINSTALLED = 4;
    private static final int MANAGE = 5;
    private static final int HIDDEN = 6;
    private static final int NO_NEXT_COMMAND = 7;
    private static final int MEM_INSTALL = 8;
    private static final int MEM_EXEC = 9;
    private static final int RUN_SUITE = 10;
    private static final int RENAME = 11;
    private static final int TRANSIENT_URL = 12;
    private static final int INSTALL_URL = 13;
    private static final int BROWSER_INSTALL_URL = 14;
    private static final int SOURCE_JAD_URL = 15;
    private static final int JAR_URL = 16;
    private static final int DESCRIPTOR = 17;
    private static final int USER_NAME = 18;
    private static final int PASSWORD = 19;
    private static final int PREINSTALL_FOLDER = 20;
    private static final int SUITE_NAME = 21;
    private static final int VENDOR = 22;
    private static final int MIDLET_NUMBER = 23;
    private static final int VIEW_FOLDER = 24;
    private static final int STORAGE_NAME = 25;
    private static final int DOMAIN = 26;

    private static final Option[] TABLE = {
        new Option("-select", 0, CommandState.SELECT, SELECT_SCREEN, "show the suite list to pick a MIDlet from"),
        new Option("-dontdelete", 0, KEEP, DONT_DELETE, "keep the preinstall folder's files once installed"),
        new Option("-force", 0, KEEP, FORCE, "install without asking the user's questions"),
        new Option("-viewPreinstalled", 0, KEEP, VIEW_PREINSTALLED, "the manager lists the preinstalled suites"),
        new Option("-list", 0, CommandState.LIST, NOTHING, "print the installed suites"),
        new Option("-storageNames", 0, CommandState.LIST_STORAGE_NAMES, NOTHING, "print the suites' storage names"),
        new Option("-manage", 0, KEEP, MANAGE, "show the manager after the command"),
        new Option("-hidden", 0, KEEP, HIDDEN, "install the suite as a hidden one"),
        new Option("-idle", 0, CommandState.NONE, NO_NEXT_COMMAND, "do nothing, and nothing after it"),
        new Option("-memInstall", 0, KEEP, MEM_INSTALL, "measure the smallest Java heap the suite's compilation passes in"
            + " (the compiler's native memory outside the heap is not counted)"),
        new Option("-memExec", 0, KEEP, MEM_EXEC, "run from memory"),
        new Option("-run", OPTIONAL, CommandState.RUN, RUN_SUITE, "[N|NAME] run the suite sN_ (or of that storage name)"),
        new Option("-rename", 2, CommandState.RENAME, RENAME, "N[.M] NAME rename a suite or one of its MIDlets"),
        new Option("-transient", 1, CommandState.BROWSER_INSTALL_RUN, TRANSIENT_URL, "URL install, run and remove"),
        new Option("-installrun", 1, CommandState.INSTALL_RUN, INSTALL_URL, "URL install, then run"),
        new Option("-original-jad-url", 1, KEEP, SOURCE_JAD_URL, "URL the descriptor the installed JAR came with"),
        new Option("-jar", 1, KEEP, JAR_URL, "URL the JAR of an install"),
        new Option("-ginstall", 1, CommandState.BROWSER_INSTALL, BROWSER_INSTALL_URL, "URL install as the browser does"),
        new Option("-ginstallrun", 1, CommandState.BROWSER_INSTALL_RUN, INSTALL_URL, "URL install as the browser does, then run"),
        new Option("-linstall", 1, CommandState.LOCAL_INSTALL, JAR_URL, "PATH install a JAR from a local folder"),
        new Option("-descriptor", 1, KEEP, DESCRIPTOR, "PATH the descriptor of an install"),
        new Option("-install", 1, CommandState.INSTALL, INSTALL_URL, "URL install a suite"),
        new Option("-username", 1, KEEP, USER_NAME, "NAME the user name for the server"),
        new Option("-password", 1, KEEP, PASSWORD, "WORD the password for the server"),
        new Option("-preinstall", 1, CommandState.PREINSTALL, PREINSTALL_FOLDER, "FOLDER install every suite of a folder"),
        new Option("-suiteName", 1, KEEP, SUITE_NAME, "NAME with -vendor: the suite to run"),
        new Option("-vendor", 1, KEEP, VENDOR, "NAME the vendor of the suite to run"),
        new Option("-midletNum", 1, KEEP, MIDLET_NUMBER, "M the suite's M-th MIDlet"),
        new Option("-viewFolder", 1, KEEP, VIEW_FOLDER, "N|NAME the folder the manager shows"),
        new Option("-remove", 1, CommandState.REMOVE, STORAGE_NAME, "N|all remove the N-th suite of the list, or all"),
        new Option("-domain", 1, KEEP, DOMAIN, "NAME the protection domain of an install"),
    };

    private final CommandState state;
    private String suiteName;
    private String vendor;
    private boolean browserInstall;

    private CommandOptions(CommandState state) {
        this.state = state;
    }

    /** Fills the state from the arguments. */
    static void parse(CommandState state, String[] args) {
        CommandOptions reading = new CommandOptions(state);
        reading.read(args);
        reading.finish();
    }

    private void read(String[] args) {
        for (int i = 0; i < args.length; i++) {
            Option o = find(args[i]);
            if (o == null) {
                continue;
            }
            int values = o.values;
            if (values == OPTIONAL) {
                values = i + 1 < args.length && !args[i + 1].startsWith("-") ? 1 : 0;
            }
            if (i + values >= args.length) {
                lacking(o.name);
                return;
            }
            if (o.command != KEEP) {
                state.commandType = o.command;
            }
            apply(o.sets, values > 0 ? args[i + 1] : null, values > 1 ? args[i + 2] : null);
            i += values;
        }
    }

    private static Option find(String name) {
        for (int i = 0; i < TABLE.length; i++) {
            if (TABLE[i].name.equals(name)) {
                return TABLE[i];
            }
        }
        return null;
    }

    private void apply(int sets, String v, String second) {
        switch (sets) {
        case SELECT_SCREEN:
            state.splashShown = true;
            state.result = 1;
            break;
        case DONT_DELETE: state.dontDelete = true; break;
        case FORCE: state.force = true; break;
        case VIEW_PREINSTALLED: state.viewPreinstalled = true; break;
        case MANAGE: state.manage = true; break;
        case HIDDEN: state.hidden = true; break;
        case NO_NEXT_COMMAND: state.nextCommand = CommandState.NONE; break;
        case MEM_INSTALL: state.memInstall = true; break;
        case MEM_EXEC: state.memExec = true; break;
        case RUN_SUITE:
            if (v != null) {
                state.storageName = Main.isDecimal(v) ? SelectorStream.storageNameOf(Integer.parseInt(v)) : v;
            }
            break;
        case RENAME:
            state.renameTarget = v;
            state.midletName = second;
            break;
        case TRANSIENT_URL:
            state.installUrl = v;
            state.force = true;
            state.transientSuite = true;
            break;
        case INSTALL_URL: state.installUrl = v; break;
        case BROWSER_INSTALL_URL:
            state.installUrl = v;
            browserInstall = true;
            break;
        case SOURCE_JAD_URL: state.sourceJadUrl = v; break;
        case JAR_URL: state.jarUrl = v; break;
        case DESCRIPTOR: state.descriptorFile = v; break;
        case USER_NAME: state.userName = v; break;
        case PASSWORD: state.password = v; break;
        case PREINSTALL_FOLDER: state.preinstallFolder = v.startsWith("file:///") ? v.substring(8) : v; break;
        case SUITE_NAME: suiteName = v; break;
        case VENDOR: vendor = v; break;
        case MIDLET_NUMBER:
            if (Main.isDecimal(v) && v.length() < 10) {
                state.midletNumber = Integer.parseInt(v);
            }
            break;
        case VIEW_FOLDER: state.viewFolder = folder(v); break;
        case STORAGE_NAME: state.storageName = v; break;
        case DOMAIN: state.domain = v; break;
        default: break;
        }
    }

    /** The folder of that number, else of that name, else null. */
    private static SelectorNode folder(String v) {
        SelectorNode folder = null;
        if (Main.isDecimal(v) && v.length() < 10) {
            folder = SelectorStream.findFolderByNumber(Integer.parseInt(v));
        }
        return folder != null ? folder : SelectorStream.findFolderByName(v);
    }

    /** What the options give together: a suite by vendor (and name), a preinstall before a browser install. */
    private void finish() {
        if (vendor != null) {
            state.storageName = MIDletServices.findSuiteByNameAndVendor(vendor, suiteName);
        }
        if (state.preinstallFolder != null && browserInstall) {
            state.commandType = CommandState.PREINSTALL;
            state.nextCommand = CommandState.BROWSER_INSTALL;
        }
    }

    private void lacking(String option) {
        CommandOutcome.failed("Error: command line option " + option + " lacking mandatory argument");
        state.result = -1;
        state.commandType = CommandState.NONE;
    }

    /** One row of the table. */
    private static final class Option {
        final String name;
        /** How many arguments after the option are its values (OPTIONAL: -run's). */
        final int values;
        /** The command it selects (a CommandState constant), or KEEP. */
        final int command;
        /** What else it sets (one of the "sets" constants). */
        final int sets;
        /** Its values and what it does, for a usage text. */
        final String help;

        Option(String name, int values, int command, int sets, String help) {
            this.name = name;
            this.values = values;
            this.command = command;
            this.sets = sets;
            this.help = help;
        }
    }
}

package com.mivo.ams;

/**
 * The application manager's command-line options, one row an option (host/ams_options.def, which
 * the build writes into CommandOptionTable; the launcher reads the same rows): its name, how many
 * values follow it, the command it selects, what else it sets, and its help line. Arguments that
 * name no option are ignored. An option whose values are missing prints "Error: command line
 * option NAME lacking mandatory argument", leaves no command (result -1) and ends the reading.
 */
final class CommandOptions {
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
            if (values == CommandOptionTable.OPTIONAL) {
                values = i + 1 < args.length && !args[i + 1].startsWith("-") ? 1 : 0;
            }
            if (i + values >= args.length) {
                lacking(o.name);
                return;
            }
            if (o.command != CommandOptionTable.KEEP) {
                state.commandType = o.command;
            }
            apply(o.sets, values > 0 ? args[i + 1] : null, values > 1 ? args[i + 2] : null);
            i += values;
        }
    }

    private static Option find(String name) {
        Option[] rows = CommandOptionTable.ROWS;
        for (int i = 0; i < rows.length; i++) {
            if (rows[i].name.equals(name)) {
                return rows[i];
            }
        }
        return null;
    }

    private void apply(int sets, String v, String second) {
        switch (sets) {
        case CommandOptionTable.SELECT_SCREEN:
            state.splashShown = true;
            state.result = 1;
            break;
        case CommandOptionTable.DONT_DELETE: state.dontDelete = true; break;
        case CommandOptionTable.FORCE: state.force = true; break;
        case CommandOptionTable.VIEW_PREINSTALLED: state.viewPreinstalled = true; break;
        case CommandOptionTable.MANAGE: state.manage = true; break;
        case CommandOptionTable.HIDDEN: state.hidden = true; break;
        case CommandOptionTable.NO_NEXT_COMMAND: state.nextCommand = CommandState.NONE; break;
        case CommandOptionTable.MEM_INSTALL: state.memInstall = true; break;
        case CommandOptionTable.MEM_EXEC: state.memExec = true; break;
        case CommandOptionTable.RUN_SUITE:
            if (v != null) {
                state.storageName = Main.isDecimal(v) ? SelectorStream.storageNameOf(Integer.parseInt(v)) : v;
            }
            break;
        case CommandOptionTable.RENAME:
            state.renameTarget = v;
            state.midletName = second;
            break;
        case CommandOptionTable.TRANSIENT_URL:
            state.installUrl = v;
            state.force = true;
            state.transientSuite = true;
            break;
        case CommandOptionTable.INSTALL_URL: state.installUrl = v; break;
        case CommandOptionTable.BROWSER_INSTALL_URL:
            state.installUrl = v;
            browserInstall = true;
            break;
        case CommandOptionTable.SOURCE_JAD_URL: state.sourceJadUrl = v; break;
        case CommandOptionTable.JAR_URL: state.jarUrl = v; break;
        case CommandOptionTable.DESCRIPTOR: state.descriptorFile = v; break;
        case CommandOptionTable.USER_NAME: state.userName = v; break;
        case CommandOptionTable.PASSWORD: state.password = v; break;
        case CommandOptionTable.PREINSTALL_FOLDER: state.preinstallFolder = v.startsWith("file:///") ? v.substring(8) : v; break;
        case CommandOptionTable.SUITE_NAME: suiteName = v; break;
        case CommandOptionTable.VENDOR: vendor = v; break;
        case CommandOptionTable.MIDLET_NUMBER:
            if (Main.isDecimal(v) && v.length() < 10) {
                state.midletNumber = Integer.parseInt(v);
            }
            break;
        case CommandOptionTable.VIEW_FOLDER: state.viewFolder = folder(v); break;
        case CommandOptionTable.STORAGE_NAME: state.storageName = v; break;
        case CommandOptionTable.DOMAIN: state.domain = v; break;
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
    static final class Option {
        final String name;
        /** How many arguments after the option are its values (CommandOptionTable.OPTIONAL: -run's). */
        final int values;
        /** The command it selects (a CommandState constant), or CommandOptionTable.KEEP. */
        final int command;
        /** What else it sets (one of CommandOptionTable's "sets" constants). */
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

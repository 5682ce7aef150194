package com.mivo.ams;

import java.util.Vector;

/** Performs the install, run and remove commands of the command line. */
final class CommandExecutor {
    private static boolean running;

    private CommandExecutor() {
    }

    static void execute(CommandState state) throws Exception {
        synchronized (CommandExecutor.class) {
            if (running) {
                return;
            }
            running = true;
        }
        try {
            switch (state.commandType) {
            case CommandState.INSTALL:
            case CommandState.INSTALL_RUN:
                install(state);
                break;
            case CommandState.RUN:
                run(state);
                break;
            case CommandState.REMOVE:
                remove(state);
                break;
            default:
                break;
            }
        } finally {
            synchronized (CommandExecutor.class) {
                running = false;
            }
        }
    }

    private static void install(CommandState state) throws Exception {
        state.result = -1;
        CommandInstaller installer = CommandInstaller.get();
        try {
            if (installer == null) {
                throw new InstallFailure("Installation failed: this build has no installer");
            }
            state.storageName = installer.install(state);
            state.jarUrl = null;
        } catch (InstallFailure e) {
            // Nothing runs after a failed install; the caller says why and the process fails.
            state.nextCommand = CommandState.NONE;
            throw e;
        }
        state.result = 0;
        SelectorNode suite = SelectorStream.findSuite(state.storageName);
        CommandOutcome.done("Installed " + (suite != null ? Manager.nameOf(suite) : state.storageName)
            + " (" + describe(state.storageName) + ")");
        if (state.commandType == CommandState.INSTALL_RUN) {
            state.nextCommand = state.transientSuite ? CommandState.REMOVE : CommandState.NONE;
            run(state);
        }
    }

    private static void run(CommandState state) throws Exception {
        SelectorNode suite = SelectorStream.findSuite(state.storageName);
        if (suite == null) {
            CommandOutcome.failed("No such suite: " + state.storageName + " (-list shows the installed suites)");
            state.result = -3;
            return;
        }
        SelectorNode midlet;
        if (state.midletNumber >= 1) {
            midlet = SelectorStream.childAt(suite, state.midletNumber);
        } else if (state.midletClassName != null) {
            midlet = SelectorStream.findChild(suite, state.midletClassName);
        } else if (state.midletName != null) {
            midlet = SelectorStream.findChildByName(suite, state.midletName);
        } else {
            midlet = suite.firstChild;
        }
        if (midlet == null) {
            CommandOutcome.failed("No such MIDlet in " + Manager.nameOf(suite) + " (" + state.storageName
                + "); -list shows its MIDlets");
            state.result = -3;
            return;
        }
        int runnable = SelectorStream.checkRunnable(midlet);
        if (runnable != -6) {
            CommandOutcome.failed("cannot run " + Manager.nameOf(midlet) + " of " + state.storageName + " (" + runnable
                + ")");
            state.result = runnable;
            return;
        }
        InstalledSuite installed = new InstalledSuite(suite, midlet.className);
        if ("Y".equals(installed.getProperty("APP-Run-Once"))) {
            state.transientSuite = true;
        }
        if (state.transientSuite) {
            state.nextCommand = CommandState.REMOVE;
        }
        state.result = -1;
        try {
            installed.prepare();
        } catch (java.io.IOException e) {
            if (!state.manage) {
                throw e;
            }
            // Started from the manager's list: the manager comes back and says why in an alert,
            // instead of the session ending under the user.
            state.message = e.getMessage();
            CommandOutcome.reported(e.getMessage());
            return;
        }
        Main.startUserInterface();
        Scheduler.schedule(installed);
        state.result = 0;
    }

    /** "storage name s3_; -run 3 runs it": how the commands name a suite of that storage name. */
    static String describe(String storageName) {
        String number = SelectorStream.storageNumber(storageName);
        return "storage name " + storageName + (number != null ? "; -run " + number + " runs it" : "");
    }

    private static void remove(CommandState state) throws Exception {
        if (state.storageName == null) {
            throw new IllegalArgumentException("No suite specified");
        }
        if (state.storageName.equals("all")) {
            Vector suites = SelectorStream.listSuites(null);
            for (int i = 0; i < suites.size(); i++) {
                SuiteCommit.removeSuite(((SelectorNode) suites.elementAt(i)).storageName);
            }
            CommandOutcome.done("Removed " + suites.size() + (suites.size() == 1 ? " suite" : " suites"));
        } else {
            SelectorNode suite = SelectorStream.findSuite(state.storageName);
            if (suite == null) {
                CommandOutcome.failed("No such suite: " + state.storageName + " (-list shows the installed suites)");
                state.result = -3;
                return;
            }
            String name = Manager.nameOf(suite);
            SuiteCommit.removeSuite(suite.storageName);
            CommandOutcome.done("Removed " + name + " (" + suite.storageName + ")");
        }
        state.result = 0;
        state.midletNumber = 0;
        state.midletName = null;
    }
}

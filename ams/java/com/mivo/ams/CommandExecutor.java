package com.mivo.ams;

import java.util.Vector;

/** Performs the install, run and remove commands of the command line. */
final class CommandExecutor {
    private static boolean running;
    /** A command-line installation failed: the process ends with a failure status. */
    static boolean installFailed;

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
            // Nothing runs after a failed install, and the process says why and fails.
            installFailed = true;
            state.nextCommand = CommandState.NONE;
            throw e;
        }
        state.result = 0;
        if (state.commandType == CommandState.INSTALL_RUN) {
            state.nextCommand = state.transientSuite ? CommandState.REMOVE : CommandState.NONE;
            run(state);
        }
    }

    private static void run(CommandState state) throws Exception {
        SelectorNode suite = SelectorStream.findSuite(state.storageName);
        if (suite == null) {
            System.out.println("No such suite: " + state.storageName);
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
            state.result = -3;
            return;
        }
        int runnable = SelectorStream.checkRunnable(midlet);
        if (runnable != -6) {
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
        installed.prepare();
        Main.startUserInterface();
        Scheduler.schedule(installed);
        state.result = 0;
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
        } else {
            SelectorNode suite = SelectorStream.findSuite(state.storageName);
            if (suite == null) {
                state.result = -3;
                return;
            }
            SuiteCommit.removeSuite(suite.storageName);
        }
        state.result = 0;
        state.midletNumber = 0;
        state.midletName = null;
    }
}

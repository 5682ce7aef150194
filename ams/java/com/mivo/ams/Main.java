package com.mivo.ams;

import com.mivo.compiler.ArchiveDamageError;
import com.mivo.compiler.CompilationException;
import com.mivo.compiler.CompileDriver;
import com.mivo.i18n.I18N;
import com.mivo.io.ConsoleOutputStream;
import com.mivo.i18n.TextIds;
import com.mivo.midp.lcdui.DisplayAccess;
import com.mivo.midp.lcdui.DisplayListeners;
import com.mivo.midp.lcdui.ForegroundRequests;
import com.mivo.midp.lcdui.NetworkIndicatorHandler;
import java.io.IOException;
import java.util.Vector;

/**
 * The application manager's entry: performs one command per VM run (list, install, remove,
 * rename, run a suite, run a class, or the manager) and ends the VM with a status that tells the
 * host whether to start it again with the command saved for the next run (1) or not (3). A
 * failed command-line installation ends with status 4.
 *
 * The developer modes run a Java program from a JAR (or a folder of classes) compiled on the
 * device, without the manager:
 *
 * <pre>
 *   -jar JAR MAIN [ARGS...]      compile JAR into memory, then run MAIN.main(ARGS)
 *   -compile JAR OBJ MAIN        compile JAR into the stored image OBJ
 *   -load JAR OBJ MAIN [ARGS...] load the stored image OBJ, then run MAIN.main(ARGS)
 *   -midlet JAR CLASS            compile JAR into memory, then schedule the MIDlet CLASS
 * </pre>
 *
 * Compiled suite classes have no method table to find a static main in, so a bridge class
 * generated for MAIN (compiler/suite/launch_class.h) is compiled with the JAR: a Vector that
 * is a Runnable, whose run() passes its elements to MAIN.main.
 */
public final class Main {
    /** Ends the VM with a restart that takes the saved command. */
    static final int STATUS_NEXT_COMMAND = 1;
    /** Ends the VM without a restart (1, 2 and 5 restart it). */
    static final int STATUS_END = 3;
    /** A command that failed (a developer mode that could not start, a failed install). */
    static final int STATUS_FAILED = 4;
    /** The bridge's simple name, in MAIN's package (launch_class.h). */
    private static final String BRIDGE = "mivo$Launch";

    private static CommandState commandState;
    private static boolean executing;
    private static boolean userInterfaceStarted;
    /** This VM life runs a developer mode (-jar, -compile, -load, -midlet), not a command. */
    private static boolean developerRun;

    private Main() {
    }

    /** The command state of this VM run (an empty one when the manager's entry did not run). */
    public static synchronized CommandState getCommandState() {
        if (commandState == null) {
            commandState = new CommandState();
        }
        return commandState;
    }

    public static void main(String[] args) {
        // The developer modes: the stack traces of their programs show main calling launch.
        if (args.length > 0 && isDeveloperMode(args[0])) {
            developerRun = true;
            String mode = args[0];
            if (mode.equals("-jar") && args.length >= 3) {
                String mainClass = args[2];
                byte[] bridge = bridgeClass(mainClass);
                try {
                    CompileDriver.compileInMemory(args[1], bridgeName(mainClass), bridge);
                } catch (Throwable t) {
                    compileFailed(args[1], t);
                }
                launch(mainClass, args, 3);
            } else if (mode.equals("-compile") && args.length == 4) {
                String mainClass = args[3];
                byte[] bridge = bridgeClass(mainClass);
                try {
                    CompileDriver.compileToFile(args[1], args[2], bridgeName(mainClass), bridge);
                } catch (Throwable t) {
                    compileFailed(args[1], t);
                }
            } else if (mode.equals("-load") && args.length >= 4) {
                try {
                    CompileDriver.loadStoredImage(args[1], args[2]);
                } catch (CompilationException e) {
                    fail(args[2] + (e.getCode() == 2 ? ": no such stored image" : ": not a stored image of this VM"));
                } catch (Throwable t) {
                    fail(args[2] + ": cannot load: " + t);
                }
                launch(args[3], args, 4);
            } else if (mode.equals("-midlet") && args.length == 3) {
                runMidlet(args[1], args[2]);
            } else {
                fail("usage: -jar JAR MAIN [ARGS...] | -compile JAR OBJ MAIN | -load JAR OBJ MAIN [ARGS...]"
                    + " | -midlet JAR CLASS");
            }
            return;
        }
        MIDletMap ams = new MIDletMap(true);
        MIDletMap.setAmsMap(ams);
        MIDletMap.setCurrent(ams);
        AmsEnvironment env = AmsEnvironment.getInstance();
        SelectorStream.init();
        DisplayListeners.addFirst(env);
        DisplayListeners.addSecond(env);
        Installer.startUp();
        IconLoader.addSource(new IconLoader.FileSource());
        com.mivo.push.PushService.setLauncher(new PushLaunch());
        InstallerHooks.install();
        CommandState state = new CommandState();
        synchronized (Main.class) {
            commandState = state;
        }
        state.commandType = CommandState.MANAGE;
        if (args.length == 0) {
            restoreCommandState(state);
        } else {
            parseOptions(state, args);
        }
        adjust(state);
        int code = perform(state);
        if (state.commandType == CommandState.INSTALL && code != 0 && code != 1) {
            AmsEnvironment.notifyPlatform(2, code, null);
        }
        if (code == 12) {
            AmsEnvironment.notifyPlatform(13, 12, null);
        }
        shutdown();
    }

    /** Step 7 of the start: the command's defaults. */
    static void adjust(CommandState state) {
        if (state.commandType == CommandState.MANAGE) {
            state.manage = true;
        }
        if (state.commandType == CommandState.RUN && state.midletName == null
                && state.midletClassName == null && state.midletNumber == 0) {
            SelectorNode suite = state.storageName == null ? null : SelectorStream.findSuite(state.storageName);
            if (suite == null && CommandOutcome.unattended()) {
                // The manager would say so in an alert that nobody sees, and wait for ever.
                CommandOutcome.failed((state.storageName != null
                    ? I18N.getString(TextIds.NOT_INSTALLED, state.storageName) : "-run takes a suite")
                    + " (-list shows the installed suites)");
                state.commandType = CommandState.NONE;
                state.nextCommand = CommandState.NONE;
            } else if (suite != null && suite.childCount > 1 && CommandOutcome.headless()) {
                // The manager's choice of a MIDlet would wait for a key that only a script
                // could press: the command says how to choose instead.
                CommandOutcome.failed(midletChoice(suite));
                state.commandType = CommandState.NONE;
                state.nextCommand = CommandState.NONE;
            } else if (suite == null || suite.childCount != 1) {
                state.commandType = CommandState.CHOOSE;
            }
        }
        if (state.nextCommand == 0) {
            state.nextCommand = state.manage ? CommandState.MANAGE : CommandState.NONE;
        }
        if (state.commandType == CommandState.REMOVE) {
            state.transientSuite = false;
        }
    }

    /** "Games (s3_) has 2 MIDlets; -run takes one: -run 3 -midletNum 1 (Chess), -run 3 -midletNum 2 (Go)". */
    static String midletChoice(SelectorNode suite) {
        String number = SelectorStream.storageNumber(suite.storageName);
        String run = "-run " + (number != null ? number : suite.storageName) + " -midletNum ";
        StringBuffer b = new StringBuffer(Manager.nameOf(suite)).append(" (").append(suite.storageName)
            .append(") has ").append(suite.childCount).append(" MIDlets; -run takes one:");
        int j = 1;
        for (SelectorNode m = suite.firstChild; m != null; m = m.nextSibling, j++) {
            b.append(j == 1 ? " " : ", ").append(run).append(j).append(" (").append(Manager.nameOf(m)).append(')');
        }
        return b.toString();
    }

    /** Performs the command; answers the outcome code (0 success, 1 installed, else a failure). */
    static int perform(CommandState state) {
        try {
            switch (state.commandType) {
            case CommandState.LIST:
            case CommandState.LIST_STORAGE_NAMES:
                list(state);
                return 0;
            case CommandState.RENAME:
                rename(state);
                return 0;
            case CommandState.PREINSTALL:
            case CommandState.SELECT:
            case CommandState.BROWSER_INSTALL:
            case CommandState.LOCAL_INSTALL:
            case CommandState.MANAGE:
            case CommandState.CHOOSE:
            case CommandState.BROWSER_INSTALL_RUN:
                runManager(state);
                return 0;
            case CommandState.RUN_CLASS:
                startUserInterface();
                Scheduler.schedule(MIDletSuite.notInstalled(state.descriptorFile, state.midletClassName));
                return 0;
            case CommandState.NONE:
            case CommandState.IDLE:
                return 0;
            default:
                break;
            }
            if (!resolveSuiteNumber(state)) {
                return 0;
            }
            CommandExecutor.execute(state);
            switch (state.result) {
            case -4:
                return 5;
            case -5:
                return 6;
            case -11:
                return 12;
            default:
                return state.commandType == CommandState.INSTALL && state.result == 0 ? 1 : 0;
            }
        } catch (InstallFailure e) {
            CommandOutcome.failed(e.getMessage());
            state.result = -1;
            return 8;
        } catch (IOException e) {
            return failed(e);
        } catch (ClassNotFoundException e) {
            return failed(e);
        } catch (InstantiationException e) {
            return failed(e);
        } catch (IllegalAccessException e) {
            return failed(e);
        } catch (Throwable t) {
            System.out.println("Exception caught in main:");
            t.printStackTrace();
            CommandOutcome.failed(t.getMessage() != null ? t.getMessage() : t.toString());
            return 0;
        }
    }

    /** A command that could not run for want of a file or a class: code 2. */
    private static int failed(Exception e) {
        CommandOutcome.failed("Command failed: " + e);
        return 2;
    }

    /** A storage name of up to five digits names the n-th suite of the list. */
    private static boolean resolveSuiteNumber(CommandState state) {
        String name = state.storageName;
        if (name == null || name.length() >= 6 || !isDecimal(name)) {
            return true;
        }
        SelectorNode suite = getSuiteNode(Integer.parseInt(name));
        if (suite == null) {
            CommandOutcome.failed("Illegal suite number: " + name + " (-list shows the installed suites)");
            state.nextCommand = CommandState.NONE;
            return false;
        }
        state.storageName = suite.storageName;
        return true;
    }

    static boolean isDecimal(String s) {
        if (s.length() == 0) {
            return false;
        }
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < '0' || c > '9') {
                return false;
            }
        }
        return true;
    }

    private static void runManager(CommandState state) throws IOException {
        String manager = System.getProperty("com.mivo.ams.Main.manager");
        if (manager == null) {
            manager = "com.mivo.ams.Manager";
        }
        if (state.tckRunner != null) {
            manager = "com.mivo.ams.TCKRunner";
        }
        MIDletSuite suite = new MIDletSuite(null, manager, Scheduler.MANAGER_STORAGE_NAME);
        suite.setSigned(true);
        state.result = -1;
        try {
            startUserInterface();
            if (!isCommandLineInstall(state.commandType)) {
                reportManagerStart();  // an install of the command line ends by itself
            }
            Scheduler.schedule(suite);
            state.result = 0;
        } catch (Throwable t) {
            // result stays -1
        }
        InstallScreen.sessionEnded();
        if (!Scheduler.suiteMidletCreated()) {
            // The manager decides the next command when it ends; a manager that could not
            // start decides nothing, and returning to it would restart the VM for ever.
            state.nextCommand = CommandState.NONE;
        }
    }

    /** The manager's installs for the command line: -ginstall, -ginstallrun, -transient, -linstall. */
    private static boolean isCommandLineInstall(int type) {
        return type == CommandState.BROWSER_INSTALL || type == CommandState.BROWSER_INSTALL_RUN
            || type == CommandState.LOCAL_INSTALL;
    }

    /** -list and -storageNames, names as they are written (Greek, Chinese...). */
    private static void list(CommandState state) {
        Vector suites = SelectorStream.listSuites(null);
        if (suites.size() == 0) {
            ConsoleOutputStream.printLine("** No MIDlet Suites installed");
        }
        for (int i = 0; i < suites.size(); i++) {
            SelectorNode s = (SelectorNode) suites.elementAt(i);
            int n = i + 1;
            if (state.commandType == CommandState.LIST_STORAGE_NAMES) {
                ConsoleOutputStream.printLine(s.storageName);
            } else {
                InstalledSuiteInfo info = InstalledSuiteInfo.of(s);
                ConsoleOutputStream.printLine("[" + n + "]");
                ConsoleOutputStream.printLine("  Name: " + s.displayName);
                ConsoleOutputStream.printLine("  Vendor: " + info.vendor);
                ConsoleOutputStream.printLine("  Version: " + info.version);
                ConsoleOutputStream.printLine("  Storage name: " + s.storageName);
                String name = info.attributes.get("MIDlet-Name");
                String problem = InstalledSuite.codeProblem(s.storageName, name != null ? name : s.displayName);
                ConsoleOutputStream.printLine("  Commands: " + commandsOf(s, n, problem == null));
                if (problem != null) {
                    ConsoleOutputStream.printLine("  Cannot run: " + problem);
                }
                ConsoleOutputStream.printLine("  Size: " + (SelectorNode.suiteSize(s) + 1023) / 1024 + "K");
                ConsoleOutputStream.printLine("  Installed From: " + info.descriptorUrl);
                ConsoleOutputStream.printLine("  MIDlets:");
            }
            int j = 1;
            for (SelectorNode m = s.firstChild; m != null; m = m.nextSibling, j++) {
                ConsoleOutputStream.printLine("    [" + n + "." + j + "] " + m.displayName);
            }
        }
        state.result = 0;
    }

    /**
     * How each command names the n-th suite of the list: -run by its storage number (or storage
     * name), -remove and -rename by its place in the list; no -run for a suite that cannot run.
     */
    static String commandsOf(SelectorNode suite, int n, boolean runs) {
        String number = SelectorStream.storageNumber(suite.storageName);
        String several = suite.childCount > 1 ? "[.M]" : "";
        String run = "-run " + (number != null ? number : suite.storageName)
            + (suite.childCount > 1 ? " [-midletNum M]" : "") + ", ";
        return (runs ? run : "") + "-remove " + n + ", -rename " + n + several + " NAME";
    }

    /** -rename n[.m] name. */
    private static void rename(CommandState state) throws IOException {
        try {
            if (state.renameTarget == null || state.midletName == null) {
                throw new IllegalArgumentException("not enough arguments");
            }
            String target = state.renameTarget;
            int dot = target.indexOf('.');
            int n = Integer.parseInt(dot < 0 ? target : target.substring(0, dot));
            if (n < 1) {
                throw new IllegalArgumentException("illegal suite number " + n);
            }
            SelectorNode node = getSuiteNode(n);
            if (dot >= 0) {
                int m = Integer.parseInt(target.substring(dot + 1));
                if (m < 1 || (node != null && m > node.childCount)) {
                    throw new IllegalArgumentException("illegal MIDlet number " + m);
                }
                if (node != null) {
                    node = SelectorStream.childAt(node, m);
                }
            }
            if (node == null) {
                throw new IllegalArgumentException("specified name not found: " + target);
            }
            String old = Manager.nameOf(node);
            node.displayName = state.midletName;
            SelectorStream.save(node);
            state.result = 0;
            CommandOutcome.done("Renamed " + old + " to " + state.midletName);
        } catch (RuntimeException e) {
            String text = e instanceof IllegalArgumentException && !(e instanceof NumberFormatException)
                ? e.getMessage() : e.toString();
            CommandOutcome.failed("Illegal rename command: " + text);
        }
    }

    /** The n-th suite (1-based) of the suite list, or null. */
    public static SelectorNode getSuiteNode(int n) {
        Vector suites = SelectorStream.listSuites(null);
        return n >= 1 && n <= suites.size() ? (SelectorNode) suites.elementAt(n - 1) : null;
    }

    static boolean isDeveloperRun() {
        return developerRun;
    }

    public static boolean isRunCommand() {
        return Scheduler.isRunCommand(getCommandState().commandType);
    }

    /** The protection domain forced by -domain, else the default. */
    public static String getDomain(String defaultDomain) {
        String d = getCommandState().domain;
        return d != null ? d : defaultDomain;
    }

    /** The comma-separated fields of text, each trimmed; missing fields stay null. */
    public static String[] split(String text, int n) {
        String[] out = new String[n];
        int start = 0;
        for (int i = 0; i < n && start <= text.length(); i++) {
            int comma = text.indexOf(',', start);
            int end = comma < 0 ? text.length() : comma;
            out[i] = text.substring(start, end).trim();
            if (comma < 0) {
                break;
            }
            start = comma + 1;
        }
        return out;
    }

    // ---------------------------------------------------------------- options

    /** Fills the state from the arguments (the table of CommandOptions); unknown arguments are ignored. */
    public static void parseOptions(CommandState state, String[] args) {
        CommandOptions.parse(state, args);
    }

    /**
     * Before the first schedule of a VM life: the scheduler's Displays become the user-interface
     * library's, and the host's events (keys, pen, the end key, the front end's exit request)
     * start flowing.
     */
    static synchronized void startUserInterface() {
        if (userInterfaceStarted) {
            return;
        }
        userInterfaceStarted = true;
        DisplayPort.install(new LcduiDisplayPort(DisplayAccess.get()));
        DisplayAccess.setForegroundRequests(new ForegroundRequests() {
            public void foregroundRequested(Object display, boolean wantsForeground) {
                Scheduler.setForegroundRequest(display, wantsForeground);
            }
        });
        NetworkIndicatorHandler.register();
        AmsEventHandle.start();
    }

    // ---------------------------------------------------------------- end of the run

    /** Ends the VM: with status 1 when a next command was saved, else 3 (4: the command failed). */
    public static void shutdown() {
        CommandState state = getCommandState();
        int status = STATUS_END;
        if (CommandOutcome.hasFailed()) {
            // Nothing follows a failed command: it ends the process with its status.
            status = STATUS_FAILED;
        } else if (state.nextCommand != CommandState.NONE) {
            saveCommandState(state);
            if (HostRunState.wanted() != Scheduler.MODE_STOPPED) {
                status = STATUS_NEXT_COMMAND;
            }
        }
        System.exit(status);
    }

    public static void saveCommandState(CommandState state) {
        if (keepHandOverBuffer(CommandStateFile.write(state)) == 0) {
            System.out.println("Main.saveCommandState: ERROR could not save CommandState");
        }
    }

    public static void restoreCommandState(CommandState state) {
        byte[] bytes = takeHandOverBuffer();
        if (bytes == null) {
            return;
        }
        try {
            CommandStateFile.read(bytes, state);
        } catch (IOException e) {
            // a damaged state: the run manages
            state.commandType = CommandState.MANAGE;
        }
    }

    /** The manager's list is about to show: the host tells a user who cannot see it. */
    static native void reportManagerStart();

    /** Keeps bytes in the host across a restart of the VM in this process; 0 when it cannot. */
    static native int keepHandOverBuffer(byte[] data);

    /** The bytes kept by the previous VM run, taken once; null when none. */
    static native byte[] takeHandOverBuffer();

    // ---------------------------------------------------------------- developer modes

    private static boolean isDeveloperMode(String mode) {
        return mode.equals("-jar") || mode.equals("-compile") || mode.equals("-load") || mode.equals("-midlet");
    }

    /**
     * A MIDlet of a JAR that is not installed: the JAR compiled into memory, then the MIDlet
     * scheduled as the only MIDlet of a suite that is not installed (its attributes from the JAR's
     * manifest, its storage name from its vendor and name). The VM ends when the MIDlet has ended.
     */
    private static void runMidlet(String jar, String className) {
        MIDletMap ams = new MIDletMap(true);
        MIDletMap.setAmsMap(ams);
        MIDletMap.setCurrent(ams);
        try {
            // A bridge is compiled with every suite (a MIDlet's is never run).
            CompileDriver.compileInMemory(jar, bridgeName(className), bridgeClass(className));
        } catch (Throwable t) {
            compileFailed(jar, t);
        }
        CommandState state = getCommandState();
        state.commandType = CommandState.RUN_CLASS;
        state.nextCommand = CommandState.NONE;
        try {
            startUserInterface();
            Scheduler.schedule(MIDletSuite.notInstalled(null, className));
        } catch (IOException e) {
            fail(jar + ": " + e);
        } catch (OutOfMemoryError e) {
            // The MIDlet's threads still keep the heap full after its end: the run has ended
            // all the same.
        }
        // A developer run that went as asked ends with 0, as a program's main that returns; one
        // whose MIDlet failed headless (its reason said) with the failed status.
        System.exit(Scheduler.suiteMidletCreated() && !CommandOutcome.hasFailed() ? 0 : STATUS_FAILED);
    }

    /** Runs mainClass.main with args[from...] through its bridge, compiled with the suite. */
    private static void launch(String mainClass, String[] args, int from) {
        // The main class is initialised first, as a Java launcher does.
        try {
            Class.forName(mainClass);
        } catch (ClassNotFoundException e) {
            fail("class " + mainClass + " not found");
        }
        Object bridge = null;
        try {
            bridge = Class.forName(bridgeName(mainClass)).newInstance();
        } catch (Exception e) {
            // The bridge is compiled with every suite; a main class without main() shows when
            // run() calls it (java.lang.Error "method not found: ...").
            fail("no launcher for " + mainClass + ": " + e);
        }
        Vector arguments = (Vector) bridge;
        for (int i = from; i < args.length; i++) {
            arguments.addElement(args[i]);
        }
        try {
            ((Runnable) bridge).run();
        } catch (Throwable t) {
            // A main that ends with an exception failed: its trace, and not a success (the VM
            // would otherwise end with status 0).
            t.printStackTrace();
            System.exit(STATUS_FAILED);
        }
    }

    private static byte[] bridgeClass(String mainClass) {
        byte[] bytes = launchClass(mainClass);
        if (bytes == null) {
            fail("not a class name: " + mainClass);
        }
        return bytes;
    }

    /** "p.q.mivo$Launch" for "p.q.Main", as launch_class.h names it. */
    private static String bridgeName(String mainClass) {
        return mainClass.substring(0, mainClass.lastIndexOf('.') + 1) + BRIDGE;
    }

    private static void compileFailed(String jar, Throwable t) {
        if (t instanceof CompilationException) {
            fail(jar + ": no class could be compiled");
        }
        if (t instanceof ArchiveDamageError) {
            fail(jar + ": cannot compile: the archive is damaged: " + t.getMessage());
        }
        // The compiler's own refusals are plain Errors whose message says what and why; anything
        // else keeps its class name, which tells more than its message alone.
        boolean own = t.getClass() == Error.class && t.getMessage() != null;
        fail(jar + ": cannot compile: " + (own ? t.getMessage() : t.toString()));
    }

    /**
     * The launcher's own failure, on standard error after "mivo: " (the program's output keeps
     * standard output), and the failed status.
     */
    private static void fail(String message) {
        CommandOutcome.failed(message);
        System.exit(STATUS_FAILED);
    }

    /** The bridge's class file for a dotted main class name; null for a name no class can have. */
    private static native byte[] launchClass(String mainClass);
}

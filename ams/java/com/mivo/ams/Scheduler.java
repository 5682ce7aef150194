package com.mivo.ams;

import com.mivo.compiler.SuiteClassLoader;
import com.mivo.i18n.I18N;
import com.mivo.midp.lcdui.ScreenRotation;
import com.mivo.rms.SuiteLocator;
import com.mivo.push.PushService;
import com.mivo.rms.SuiteStorage;
import com.mivo.security.PermissionCheck;
import com.mivo.vm.VmRuntime;
import com.mivo.vm.VmStartup;
import javax.microedition.lcdui.AlertType;
import javax.microedition.midlet.MIDlet;

/**
 * Runs one MIDlet suite at a time as a table of tasks (MIDletProxy, held by TaskTable), in the
 * calling thread, until only the task manager's task (task 0) is left; decides which task
 * starts, pauses, comes to the foreground or ends. A class of statics only.
 *
 * The state below is private: other classes change it only through the named methods here, each
 * of which locks the task table (the manager's one lock, see TaskTable), changes and notifies
 * it; the loop looks again after each notification. MIDlet code never runs under the lock.
 * ams/DESIGN.md draws the states and who notifies whom.
 */
public final class Scheduler {
    public static final int MODE_STOPPED = 0;
    public static final int MODE_PAUSED = 1;
    public static final int MODE_ACTIVE = 2;
    public static final int MODE_FOREGROUND = 3;

    /** The storage name of the manager's own pseudo suite. */
    public static final String MANAGER_STORAGE_NAME = "manager_";
    /** The storage name of a class run from the command line (not installed). */
    public static final String RUN_CLASS_STORAGE_NAME = "runclass_";

    /** How often a task's request that could get no worker thread tries again. */
    private static final long WORKER_RETRY_MS = 100;
    /** Before the first schedule's loop; in a schedule's loop; the schedule ends. */
    private static final int VM_STARTING = 1;
    private static final int VM_RUNNING = 2;
    private static final int VM_STOPPING = 3;

    /** The tasks and their roles; also the lock of everything here (see TaskTable). */
    private static final TaskTable tasks = new TaskTable();

    private static MIDletSuite currentSuite;
    private static TaskManager taskManager;
    /** The permission question a suite's thread waits on; a destroy of every task ends it. */
    private static PermissionPrompt pendingPermissionPrompt;
    /**
     * The address of the installation a request waits on (the task manager's answer clears it),
     * and that answer. Read without the lock by the asker, under its own monitor: taking the lock
     * there would invert the answer's order (the lock, then the asker's monitor).
     */
    private static String pendingInstallUrl;
    private static boolean platformRequestResult;
    private static int vmState = VM_STARTING;
    /** The run mode the tasks are in, the one asked for, and the one told to the host. */
    private static int currentMode;
    private static int requestedMode;
    private static int reportedMode;
    private static int modePending;
    /** The tasks were suspended by the user's switch (resumeAll undoes it). */
    private static boolean suspended;
    /** The last schedule created its suite's first MIDlet. */
    private static boolean suiteMidletCreated;

    private Scheduler() {
    }

    // ---------------------------------------------------------------- the schedule

    /** Runs the suite until all its tasks have ended. */
    public static void schedule(MIDletSuite suite) {
        synchronized (tasks) {
            if (currentSuite != null || tasks.count() >= 1) {
                throw new RuntimeException("Suite already scheduled");
            }
            currentSuite = suite;
            tasks.reset();
            AmsEventHandle.startMedia();
            PermissionCheck.setSuite(new SuiteSecurity(suite));
        }
        // A MIDlet's thread that dies of an exception leaves its trace where its other callbacks'
        // failures go: the MIDlet goes on, and the console stays the MIDlet's own.
        com.mivo.util.Log.setThreadsLogged(true);
        bindRecordStores(suite);
        reportRunningSuite(isManagerStorageName(suite.storageName) ? null : suite.getProperty("MIDlet-Name"));
        CommandState command = Main.getCommandState();
        Object managerDisplay = DisplayPort.get().createDisplay("com.mivo.ams.TaskManager");
        TaskManager manager = new TaskManager(managerDisplay, tasks);
        synchronized (tasks) {
            taskManager = manager;
            tasks.manager().setStateDirect(MIDletProxy.PAUSED);
            int code = 1;
            if (isRunCommand(command.commandType)) {
                code = command.splashShown ? 4 : 8;
            }
            manager.showSplash(code, false);
        }
        if (HostRunState.wanted() == MODE_STOPPED) {
            return;
        }
        synchronized (tasks) {
            requestedMode = MODE_FOREGROUND;
        }
        startSuiteMidlet(suite);
        synchronized (tasks) {
            reportedMode = MODE_PAUSED;
            currentMode = MODE_PAUSED;
            requestedMode = MODE_FOREGROUND;
            tasks.setRole(TaskTable.LAST_SUITE, tasks.count() > 1 ? tasks.get(1) : null);
            vmState = VM_RUNNING;
            while (tasks.count() >= 2) {
                try {
                    if (!loopPass(command)) {
                        // A request that found the thread table full gets its worker once a
                        // thread has ended: no event tells when, so look again now and then.
                        tasks.wait(workerMissing() ? WORKER_RETRY_MS : 0);
                    }
                } catch (OutOfMemoryError e) {
                    // A MIDlet keeps the heap full: a pass may find no room for its screens, but
                    // the end key's request is carried out all the same; the next pass tries
                    // again a little later. Printing would need memory too.
                    endUnasked();
                    waitQuietly(WORKER_RETRY_MS);
                } catch (Exception e) {
                    System.out.println("Scheduler.schedule Exception: " + e);
                    e.printStackTrace();
                }
            }
            vmState = VM_STOPPING;
            endSuiteShown(command, manager, managerDisplay);
            SuiteStorage.clearCurrent();
            reportRunningSuite(null);
            PermissionCheck.setSuite(null);
            PushService.suiteEnded(suite.storageName);
            currentSuite = null;
            tasks.clear();
            taskManager = null;
            currentMode = MODE_STOPPED;
            tasks.notifyAll();
        }
    }

    /**
     * What the user sees of the suite's end: sound stops, the exit splash, the manager's Display
     * again. A heap the suite's threads still keep full has no room for some of it; the end goes
     * on without what did not fit. Under the lock.
     */
    private static void endSuiteShown(CommandState command, TaskManager manager, Object managerDisplay) {
        try {
            // Sound outlives no MIDlet of the suite: players still playing stop before the exit
            // splash.
            AmsEventHandle.endMedia();
        } catch (OutOfMemoryError e) {
            // The players end with the VM life.
        }
        try {
            if (reportedMode >= MODE_FOREGROUND) {
                int code = 2;
                if (isRunCommand(command.commandType)) {
                    code = 16;
                } else if (command.nextCommand == CommandState.RUN) {
                    code = command.splashShown ? 4 : 8;
                }
                if (manager.showSplash(code, true)) {
                    waitForSplash();
                }
            }
        } catch (OutOfMemoryError e) {
            // No exit splash.
        }
        try {
            DisplayPort.get().spawn(managerDisplay, false);
        } catch (OutOfMemoryError e) {
            // The manager's Display comes forward at its next screen.
        }
    }

    /** Waits on the task table's lock for at most ms (an interrupt ends it early). Under the lock. */
    private static void waitQuietly(long ms) {
        try {
            tasks.wait(ms);
        } catch (InterruptedException e) {
            // The next pass looks again.
        }
    }

    /** Tries again to start the workers requests wait for; true while one still waits. Under the lock. */
    private static boolean workerMissing() {
        boolean missing = false;
        for (int i = 0; i < tasks.count(); i++) {
            missing |= tasks.get(i).retryWorker();
        }
        return missing;
    }

    /** Tells the front ends the name of the suite that runs (the desktop window's title); null: none. */
    private static native void reportRunningSuite(String name);

    /** The record stores the suite's code opens are the suite's; other suites are found by name. */
    private static void bindRecordStores(MIDletSuite suite) {
        String name = suite.getProperty("MIDlet-Name");
        String vendor = suite.getProperty("MIDlet-Vendor");
        SuiteStorage.setCurrent(suite.storagePrefix, name == null ? "" : name, vendor == null ? "" : vendor);
        SuiteStorage.setLocator(new SuiteLocator() {
            public String storagePrefixOf(String suiteName, String vendorName) {
                return SelectorStream.suiteDirectory(suiteName, vendorName);
            }
        });
    }

    /**
     * The exit splash tells the task table when it ends, at the latest on the task manager's own
     * time-out; the wait is bounded besides, should no thread be left to end it.
     */
    private static void waitForSplash() {
        long limit = 2 * (TaskManager.SPLASH_TIMEOUT_MS + SplashCanvas.SEQUENCE_TIMEOUT_MS);
        long end = System.currentTimeMillis() + limit;
        try {
            for (long left = limit; left > 0 && !taskManager.splashEnded(); left = end - System.currentTimeMillis()) {
                tasks.wait(left);
            }
        } catch (InterruptedException e) {
            // the schedule ends anyway
        }
    }

    static boolean isRunCommand(int type) {
        return type == CommandState.RUN || type == CommandState.RUN_CLASS;
    }

    /** Creates the suite's first MIDlet (task 1); a failure is shown in a dialogue. */
    private static void startSuiteMidlet(MIDletSuite suite) {
        String className = suite.getMIDletClassName();
        suiteMidletCreated = false;
        MIDletMap remembered = MIDletMap.current();
        MIDletMap.setCurrent(new MIDletMap(false));
        if (!isManagerStorageName(suite.storageName)) {
            AmsEnvironment.notifyPlatform(15, 9, Boolean.TRUE);
        }
        try {
            if (className == null) {
                throw new ClassNotFoundException("MIDlet-1");
            }
            Class c = Class.forName(className);
            if (!isManagerStorageName(suite.storageName) && SuiteClassLoader.current() != null
                    && VmRuntime.isImageClass(c)) {
                // A suite that brought code runs one of its own classes: a descriptor naming one
                // of the system's (the manager, the test runner) would run it as that suite.
                throw new ClassNotFoundException(className);
            }
            if (!MIDlet.class.isAssignableFrom(c)) {
                throw new ClassCastException(className);
            }
            DisplayPort.get().createDisplay(className);
            MIDlet m = (MIDlet) c.newInstance();
            MIDletProxy task = tasks.findSuiteTask(m);
            if (task != null) {
                task.bindSuite(suite.storageName);
            }
            // Without its task the MIDlet ended itself in its constructor (notifyDestroyed): it
            // was made, and the run ends as after any MIDlet that ends.
            suiteMidletCreated = true;
            MIDletMap.setCurrent(remembered);
        } catch (Throwable t) {
            MIDletMap.setCurrent(remembered);
            String text = I18N.getString(com.mivo.i18n.TextIds.START_FAILED, startFailure(className, t));
            synchronized (tasks) {
                if (tasks.count() > 1) {
                    tasks.get(1).setStateDirect(MIDletProxy.DESTROYED);
                }
            }
            if (failureEndsRun()) {
                CommandOutcome.failed(text);
            } else {
                Dialogue.show(I18N.getString(com.mivo.i18n.TextIds.ERROR), text);
            }
        }
    }

    /**
     * A MIDlet of a run that the command line asked for (-run, -installrun, -midlet) failed (it
     * could not be made, or a call of its life cycle threw) and no window shows the error
     * dialogue: only a script could press its key, so the run ends instead, its reason on
     * standard error and its status the failed one. The manager's own runs and a window keep the
     * dialogue. Allocates nothing.
     */
    static boolean failureEndsRun() {
        CommandState command = Main.getCommandState();
        int type = command.commandType;
        return (isRunCommand(type) || type == CommandState.INSTALL_RUN) && !command.manage
            && CommandOutcome.headless();
    }

    /**
     * What the user is told of a MIDlet that could not be made: a class of the suite that could
     * not be loaded because a class it extends or implements is missing names that class (the
     * device lacks an API the suite needs).
     */
    private static String startFailure(String className, Throwable t) {
        SuiteClassLoader loader = SuiteClassLoader.current();
        if (t instanceof ClassNotFoundException && className != null && loader != null) {
            String missing = loader.missingClassOf(className);
            if (missing != null) {
                return new NoClassDefFoundError(missing).toString();
            }
        }
        return t.toString();
    }

    /** One pass of the loop (under the lock); true when the next pass starts without waiting. */
    private static boolean loopPass(CommandState command) {
        EndReserve.retake();
        if (currentMode == MODE_STOPPED) {
            requestedMode = MODE_STOPPED;
        }
        while (currentMode != requestedMode) {
            int answer = VmStartup.requestState(requestedMode, modePending);
            if (answer == 0) {
                break;
            }
            if (answer == 1) {
                reportedMode = requestedMode;
                break;
            }
            requestedMode = HostRunState.wanted();
            modePending = 1;
        }
        if (currentMode != requestedMode) {
            if (requestedMode == MODE_STOPPED) {
                destroyAll();
                command.nextCommand = CommandState.NONE;
            } else if (requestedMode == MODE_PAUSED) {
                suspendAll();
            } else if (currentMode == MODE_PAUSED) {
                resumeAll();
            }
            currentMode = requestedMode;
        }
        placeForeground();
        boolean again = false;
        int wanted = -1;
        MIDletProxy t = tasks.highestState();
        int state = t == null ? MIDletProxy.DESTROYED : t.state;
        switch (state) {
        case MIDletProxy.PAUSED:
            if (currentMode == MODE_PAUSED) {
                wanted = MODE_PAUSED;
            } else {
                taskManager.showTaskList();
                showTaskManager();
                again = true;
            }
            break;
        case MIDletProxy.ACTIVE:
            wanted = MODE_ACTIVE;
            break;
        case MIDletProxy.FOREGROUND:
            MIDletProxy ending = tasks.role(TaskTable.END_KEY);
            if (ending != null) {
                if (ending.state == MIDletProxy.DESTROY_REQUESTED) {
                    destroyTask(ending);
                } else if (ending.state != MIDletProxy.DESTROYED) {
                    askTerminate(ending);
                }
                again = true;
            } else {
                wanted = MODE_FOREGROUND;
            }
            break;
        case MIDletProxy.RESUME_REQUESTED:
            if (currentMode < MODE_ACTIVE) {
                t.setStateDirect(MIDletProxy.PAUSED);
                t.savedState = MIDletProxy.RESUME_REQUESTED;
            } else {
                t.setState(MIDletProxy.START_REQUESTED);
            }
            again = true;
            break;
        default:
            break;
        }
        if (currentMode == MODE_PAUSED && t == tasks.manager() && tasks.allSuiteTasksIn(MIDletProxy.PAUSED)) {
            wanted = MODE_PAUSED;
        }
        if (reportedMode != currentMode && wanted == currentMode) {
            reportedMode = currentMode;
            VmStartup.setState(currentMode, modePending);
        }
        return again;
    }

    /**
     * The task manager asks whether to end the end key's task. A heap the MIDlet keeps full has
     * no room for the question: the user's end is then carried out unasked, as a second press of
     * the key would. Under the lock.
     */
    private static void askTerminate(MIDletProxy ending) {
        try {
            taskManager.askTerminate(ending);
            showTaskManager();
        } catch (OutOfMemoryError e) {
            // The question may have taken the end key's request already.
            tasks.takeEndKey(ending);
            destroyTask(ending);
        }
    }

    /** The end key's task, if any, ends without the task manager's question. Under the lock. */
    private static void endUnasked() {
        MIDletProxy ending = tasks.role(TaskTable.END_KEY);
        if (ending != null) {
            tasks.takeEndKey(ending);
            destroyTask(ending);
        }
    }

    /** The foreground decision of a loop pass. */
    private static void placeForeground() {
        if (currentMode == MODE_FOREGROUND
                || (reportedMode == MODE_FOREGROUND && requestedMode != MODE_ACTIVE)) {
            MIDletProxy manager = tasks.manager();
            if (tasks.role(TaskTable.FOREGROUND) == manager && taskManager.isShowingTaskList()
                    && tasks.anySuiteTaskIn(MIDletProxy.ACTIVE)) {
                manager.setState(MIDletProxy.PAUSED);
            }
            MIDletProxy front = tasks.role(TaskTable.FOREGROUND);
            if (front != null && (front.state == MIDletProxy.FOREGROUND || front == tasks.role(TaskTable.LAST_SUITE))) {
                if (front.state == MIDletProxy.ACTIVE) {
                    front.setStateDirect(MIDletProxy.FOREGROUND);
                }
            } else {
                setForeground(selectNextTask());
            }
        } else if (tasks.role(TaskTable.FOREGROUND) != null) {
            MIDletProxy front = tasks.role(TaskTable.FOREGROUND);
            tasks.setRole(TaskTable.LAST_SUITE, front == tasks.manager() ? null : front);
            setForeground(null);
        }
    }

    /** The task that should be in front; first match wins. Under the lock. */
    private static MIDletProxy selectNextTask() {
        MIDletProxy manager = tasks.manager();
        if (manager != null && manager.state >= MIDletProxy.ACTIVE && manager.state <= MIDletProxy.FOREGROUND) {
            return manager;
        }
        if (tasks.role(TaskTable.LAST_SUITE) != null) {
            return tasks.role(TaskTable.LAST_SUITE);
        }
        MIDletProxy back = tasks.role(TaskTable.RETURN);
        if (back != null) {
            tasks.setRole(TaskTable.RETURN, null);
            return back;
        }
        MIDletProxy front = tasks.role(TaskTable.FOREGROUND);
        if (front != null && front.state == MIDletProxy.ACTIVE && front.wantsForeground) {
            return front;
        }
        MIDletProxy asking = tasks.lastActiveAskingForeground();
        if (asking != null) {
            return asking;
        }
        if (front != null && front.state == MIDletProxy.ACTIVE) {
            return front;
        }
        return tasks.firstActiveSuiteTask();
    }

    /** Hands the foreground to t (null: nobody). */
    private static void setForeground(MIDletProxy t) {
        synchronized (tasks) {
            MIDletProxy old = tasks.role(TaskTable.FOREGROUND);
            if (t != null && t != tasks.manager()) {
                tasks.setRole(TaskTable.LAST_SUITE, t);
            }
            if (t != old) {
                if (old != null && old.state == MIDletProxy.FOREGROUND) {
                    old.setStateDirect(MIDletProxy.ACTIVE);
                }
                if (t == null) {
                    AmsEnvironment.notifyPlatform(9, 2, null);
                } else {
                    boolean managerSuite = isManagerStorageName(t.suiteStorageName);
                    AmsEnvironment.notifyPlatform(9, managerSuite ? 2 : 1, t.getClassName());
                    int code = managerSuite ? 1 : t == tasks.manager() ? 3 : 5;
                    AmsEnvironment.notifyPlatform(15, code, Boolean.TRUE);
                }
                DisplayPort.get().switchForeground(old == null ? null : old.display, t == null ? null : t.display);
            }
            tasks.setRole(TaskTable.FOREGROUND, t);
            if (t != null && t.state == MIDletProxy.ACTIVE) {
                t.setStateDirect(MIDletProxy.FOREGROUND);
            }
            tasks.notifyAll();
        }
    }

    /** Brings the task manager's task to the front. */
    static void showTaskManager() {
        synchronized (tasks) {
            MIDletProxy manager = tasks.manager();
            if (tasks.role(TaskTable.FOREGROUND) != manager) {
                tasks.setRole(TaskTable.RETURN, tasks.role(TaskTable.FOREGROUND));
            }
            taskManager.refresh();
            if (manager.state < MIDletProxy.ACTIVE) {
                manager.setStateDirect(MIDletProxy.ACTIVE);
            }
            setForeground(manager);
        }
    }

    // ---------------------------------------------------------------- the task table

    /** The task table, the lock a new MIDletProxy takes (and the life-cycle test). */
    static TaskTable tasks() {
        return tasks;
    }

    /** Registers a new task (the MIDletProxy constructor). */
    static void spawnMidlet(MIDletProxy task) {
        boolean dialogue = task.midlet instanceof Dialogue;
        if (tasks.count() > 0 && !isSystemMidlet(task.midlet)) {
            AmsEnvironment.notifyPlatform(15, 7, Boolean.TRUE);
        }
        synchronized (tasks) {
            if (!dialogue && tasks.spawnCount() > 1 && !Main.getCommandState().allowSpawn) {
                throw new SecurityException("Spawning a MIDlet not permitted");
            }
            tasks.add(task);
            if (task.display != null) {
                DisplayPort.get().spawn(task.display, true);
            }
            tasks.notifyAll();
        }
    }

    private static boolean isSystemMidlet(MIDlet m) {
        return m instanceof Dialogue || m instanceof TaskManager || m instanceof SystemMidlet;
    }

    /** Drops a task that reached DESTROYED, and its Display from the screen. */
    static void removeTask(MIDletProxy task) {
        synchronized (tasks) {
            boolean inFront = task == tasks.role(TaskTable.FOREGROUND);
            // The task leaves the table first: a heap its MIDlet's threads still keep full may
            // leave no room for the screens' changes below, and the task has ended all the same.
            tasks.remove(task);
            try {
                if (inFront) {
                    DisplayPort.get().switchForeground(task.display, null);
                }
                if (task.display != null) {
                    DisplayPort.get().spawn(task.display, false);
                }
                if (taskManager != null && tasks.count() > 0 && tasks.role(TaskTable.FOREGROUND) == tasks.manager()) {
                    taskManager.showNextScreen(true);
                }
            } catch (OutOfMemoryError e) {
                // The next screen shown brings the Displays in order.
            }
            tasks.notifyAll();
        }
    }

    /** A task left the live states: it is no longer the one to show again. */
    static void forgetShown(MIDletProxy task) {
        tasks.forgetShown(task);
    }

    /** The task the user picked in the task list is the one to show. */
    static void showSuiteTask(MIDletProxy task) {
        tasks.setRole(TaskTable.LAST_SUITE, task);
    }

    /** The task in front, or null. */
    static MIDletProxy foregroundTask() {
        return tasks.role(TaskTable.FOREGROUND);
    }

    /** The task manager's question for the end key's task is up: the request is taken. */
    static void endKeyTaken(MIDletProxy task) {
        tasks.takeEndKey(task);
    }

    // ---------------------------------------------------------------- modes

    /** Every suite task pauses (the user's switch, the host's background). */
    static void suspendAll() {
        synchronized (tasks) {
            if (suspended) {
                return;
            }
            suspended = true;
            MIDletProxy[] suite = tasks.suiteTasks();
            for (int i = 0; i < suite.length; i++) {
                MIDletProxy t = suite[i];
                t.savedState = t.state;
                switch (t.state) {
                case MIDletProxy.START_REQUESTED:
                case MIDletProxy.RESUME_REQUESTED:
                    t.setState(MIDletProxy.PAUSED);
                    break;
                case MIDletProxy.FOREGROUND:
                    tasks.setRole(TaskTable.SUSPENDED_FOREGROUND, t);
                    t.setState(MIDletProxy.PAUSE_REQUESTED);
                    break;
                case MIDletProxy.STARTING:
                case MIDletProxy.ACTIVE:
                    t.setState(MIDletProxy.PAUSE_REQUESTED);
                    break;
                default:
                    break;
                }
            }
            tasks.notifyAll();
        }
    }

    /** The suite tasks suspended by suspendAll start again; the one in front comes back. */
    static void resumeAll() {
        synchronized (tasks) {
            suspended = false;
            MIDletProxy front = tasks.role(TaskTable.SUSPENDED_FOREGROUND);
            if (front != null) {
                tasks.setRole(TaskTable.LAST_SUITE, front);
                tasks.setRole(TaskTable.SUSPENDED_FOREGROUND, null);
            }
            // A copy: a task that ends in the loop leaves the table.
            MIDletProxy[] suite = tasks.suiteTasks();
            for (int i = 0; i < suite.length; i++) {
                MIDletProxy t = suite[i];
                if (t.savedState >= MIDletProxy.START_REQUESTED && t.savedState <= MIDletProxy.RESUME_REQUESTED) {
                    if (t.state == MIDletProxy.PAUSE_REQUESTED) {
                        t.setState(MIDletProxy.ACTIVE);
                    } else {
                        t.setState(MIDletProxy.START_REQUESTED);
                    }
                }
            }
            tasks.notifyAll();
        }
    }

    /** Every suite task ends (last first); a permission question still open is dismissed. */
    static void destroyAll() {
        synchronized (tasks) {
            if (pendingPermissionPrompt != null) {
                pendingPermissionPrompt.dismiss();
            }
            pendingPermissionPrompt = null;
            MIDletProxy[] suite = tasks.suiteTasks();
            for (int i = suite.length - 1; i >= 0; i--) {
                suite[i].setState(MIDletProxy.DESTROY_REQUESTED);
            }
            tasks.notifyAll();
        }
    }

    /** Destroys one task: a second request for a task already ending ends it at once. */
    static void destroyTask(MIDletProxy t) {
        synchronized (tasks) {
            if (t.state == MIDletProxy.DESTROYED) {
                return;
            }
            if (t.state == MIDletProxy.DESTROY_REQUESTED) {
                t.setStateDirect(MIDletProxy.DESTROYED);
            } else {
                t.setState(MIDletProxy.DESTROY_REQUESTED);
            }
            tasks.notifyAll();
        }
    }

    /** The host (through the AMS request dispatcher) asks for a run mode. */
    public static void setRequestedMode(int mode, int pending) {
        synchronized (tasks) {
            requestedMode = mode;
            modePending = pending;
            tasks.notifyAll();
        }
    }

    /** The task manager asks for a run mode (the background and back); the host's pending flag stays. */
    static void requestMode(int mode) {
        synchronized (tasks) {
            requestedMode = mode;
            tasks.notifyAll();
        }
    }

    /** The task manager's own state changed (a splash ended, an answer given): the loop looks again. */
    static void taskManagerChanged() {
        synchronized (tasks) {
            tasks.notifyAll();
        }
    }

    /** A Display asks for (or releases) the foreground. */
    public static void setForegroundRequest(Object display, boolean wantsForeground) {
        if (wantsForeground && display != null) {
            AmsEnvironment.notifyPlatform(15, 6, Boolean.TRUE);
        }
        synchronized (tasks) {
            MIDletProxy front = tasks.role(TaskTable.FOREGROUND);
            if (front == null) {
                return;
            }
            MIDletProxy found = tasks.findByDisplay(display);
            if (found == null) {
                return;
            }
            found.wantsForeground = wantsForeground;
            if (!front.wantsForeground && front.state == MIDletProxy.FOREGROUND
                    && (found == front || wantsForeground)) {
                if (tasks.role(TaskTable.LAST_SUITE) == front) {
                    tasks.setRole(TaskTable.LAST_SUITE, null);
                }
                front.setStateDirect(MIDletProxy.ACTIVE);
                tasks.notifyAll();
            }
        }
    }

    /**
     * The host turned the screen to rotation state mode (0..3): the screen takes it and every
     * task's Display, in table order, lays its screen out again. False when the state is refused
     * (the Displays of the tasks after a failing one keep their layout). The Displays are told
     * after the lock is released: laying out calls the MIDlets' sizeChanged.
     */
    public static boolean setScreenMode(int mode) {
        Object[] displays;
        synchronized (tasks) {
            try {
                if (mode == ScreenRotation.getState()) {
                    return true;
                }
                ScreenRotation.setState(mode);
                ScreenRotation.apply();
            } catch (RuntimeException e) {
                return false;
            }
            displays = tasks.displays();
        }
        try {
            for (int i = 0; i < displays.length; i++) {
                if (displays[i] != null) {
                    DisplayPort.get().requestScreenRotation(displays[i], mode);
                }
            }
        } catch (RuntimeException e) {
            return false;
        }
        return true;
    }

    /**
     * The end key was released. On the manager's own screens it is the manager's back key (at
     * its root it ends the manager): there is no MIDlet to end there.
     */
    public static void handleSwitchEvent() {
        synchronized (tasks) {
            if (vmState == VM_STARTING) {
                Main.getCommandState().nextCommand = CommandState.NONE;
                Main.shutdown();
                return;
            }
            MIDletProxy front = tasks.role(TaskTable.FOREGROUND);
            if (vmState != VM_RUNNING || front == null) {
                return;
            }
            if (!managerInFront(front, true)) {
                markForEnd(front);
                return;
            }
        }
        Manager.backKey();
    }

    /**
     * The end key over a MIDlet: the first press has the task manager ask whether to end the
     * task in front (the suite's, when the task manager is in front); a second ends it at once.
     * Under the lock.
     */
    private static void markForEnd(MIDletProxy front) {
        MIDletProxy manager = tasks.manager();
        MIDletProxy target = front == manager && tasks.count() > 1 ? tasks.get(1) : front;
        if (target == manager) {
            return;
        }
        target.killCounter[0]++;
        if (target.killCounter[0] >= 2) {
            destroyTask(target);
        } else {
            tasks.setRole(TaskTable.END_KEY, target);
        }
        tasks.notifyAll();
    }

    /**
     * The manager's list runs and its screen is in front; with taskManagerToo, also when the task
     * manager's screen is in front of it and no other task runs. Under the lock.
     */
    private static boolean managerInFront(MIDletProxy front, boolean taskManagerToo) {
        if (vmState != VM_RUNNING || currentSuite == null || !isManagerSuite() || tasks.count() < 2) {
            return false;
        }
        return front == tasks.get(1) || taskManagerToo && front == tasks.manager() && tasks.count() == 2;
    }

    /**
     * A back key no item or BACK command of the shown screen took: the manager's own when its
     * screen is in front (at its root it ends the manager); on a MIDlet's screen, or on the task
     * manager's screens in front of the manager's, nobody's. The manager takes it on its Display's
     * event thread, outside the lock.
     */
    public static void handleBackKey() {
        synchronized (tasks) {
            if (!managerInFront(tasks.role(TaskTable.FOREGROUND), false)) {
                return;
            }
        }
        Manager.backKey();
    }

    // ---------------------------------------------------------------- the host's system events

    /** System event 0x39: the task manager asks whether to switch away from the application. */
    public static void requestManagerForeground() {
        synchronized (tasks) {
            if (taskManager != null) {
                taskManager.showSwitchScreen();
                showTaskManager();
            }
        }
    }

    /** System event 0x1039: the VM goes to the background; its tasks pause. */
    public static void requestBackground() {
        synchronized (tasks) {
            if (taskManager != null) {
                taskManager.goBackground();
            }
        }
    }

    /** System event 0x2039: the VM comes back from the background. */
    public static void requestForeground() {
        synchronized (tasks) {
            if (taskManager != null) {
                taskManager.resumeForeground();
            }
        }
    }

    // ---------------------------------------------------------------- the task manager's requests

    /** An alert of the manager's own (no time-out) on the task manager's screen (nothing without a schedule). */
    static void showManagerAlert(String text, AlertType type) {
        synchronized (tasks) {
            if (taskManager != null) {
                taskManager.showAlert(TaskManager.managerAlert(text, type));
                showTaskManager();
            }
        }
    }

    /**
     * An installation request through the task manager: it is the pending one until the task
     * manager answers (finishPendingInstall), even without a schedule to show it in.
     */
    static void requestInstall(String url, Object notify, int flags, String user, String password) {
        synchronized (tasks) {
            pendingInstallUrl = url;
            if (taskManager != null) {
                taskManager.startInstall(url, notify, flags, user, password);
                showTaskManager();
            }
        }
    }

    /** The address of the installation waiting for the task manager's answer, or null. */
    static String pendingInstall() {
        synchronized (tasks) {
            return pendingInstallUrl;
        }
    }

    /**
     * The task manager's answer to the pending installation (installed or refused): it is no
     * longer pending. Answers its address. The caller notifies the asker's monitor afterwards.
     */
    static String finishPendingInstall(boolean installed) {
        synchronized (tasks) {
            String url = pendingInstallUrl;
            pendingInstallUrl = null;
            platformRequestResult = installed;
            tasks.notifyAll();
            return url;
        }
    }

    /** The asker's view, under its own monitor only: an installation is still waiting. */
    static boolean installStillPending() {
        return pendingInstallUrl != null;
    }

    /** The asker's view, under its own monitor only: the last answer was to install. */
    static boolean installAccepted() {
        return platformRequestResult;
    }

    /** Where a permission question goes (beginPermissionPrompt). */
    static final int PROMPT_DENIED = 0;
    static final int PROMPT_ON_ASKER = 1;
    static final int PROMPT_ON_MANAGER = 2;

    /**
     * A suite's thread asks a permission question whose asker's Display is display: it is the
     * one a destroy of every task dismisses. Answers where it goes: PROMPT_DENIED while the
     * schedule or the asking MIDlet ends (destroyApp, or a thread of a MIDlet being destroyed:
     * the end must not wait for a question, so it is refused unasked); PROMPT_ON_MANAGER on the
     * task manager's own Display, and for a MIDlet behind the screen (pausing or paused, or
     * active behind another MIDlet of the suite), whose own Display would hide it: the task
     * manager brings it to the front, or shows it once the VM is back from the background;
     * else PROMPT_ON_ASKER, held in front on the asker's Display. manager[0] is the schedule's
     * task manager (null: none), read under the same lock.
     */
    static int beginPermissionPrompt(PermissionPrompt prompt, Object display, TaskManager[] manager) {
        synchronized (tasks) {
            MIDletProxy asker = tasks.findByDisplay(display);
            if (isVmStopping() || asker != null && asker != tasks.manager()
                    && (asker.state == MIDletProxy.DESTROY_REQUESTED || asker.state == MIDletProxy.DESTROYED)) {
                return PROMPT_DENIED;
            }
            pendingPermissionPrompt = prompt;
            tasks.notifyAll();
            manager[0] = taskManager;
            if (taskManager != null
                    && (display == taskManager.getManagerDisplay() || asker != null && isBehind(asker))) {
                return PROMPT_ON_MANAGER;
            }
            return PROMPT_ON_ASKER;
        }
    }

    /** A suite task whose Display is not on screen and is not coming to it. Under the lock. */
    private static boolean isBehind(MIDletProxy task) {
        if (task == tasks.manager()) {
            return false;
        }
        switch (task.state) {
        case MIDletProxy.PAUSE_REQUESTED:
        case MIDletProxy.PAUSING:
        case MIDletProxy.PAUSED:
            return true;
        case MIDletProxy.ACTIVE:
            MIDletProxy front = tasks.role(TaskTable.FOREGROUND);
            return front != null && front != task && front != tasks.manager();
        default:
            return false;
        }
    }

    /**
     * A push launch: the next VM life runs the MIDlet midletClassName of the suite storageName
     * (pushAccepted: its push was allowed for the session), and every suite task of this one
     * ends. The command and the destroy change under one lock, so the loop sees both.
     */
    static void launchNext(String storageName, String midletClassName, boolean pushAccepted) {
        synchronized (tasks) {
            CommandState command = Main.getCommandState();
            command.commandType = CommandState.RUN;
            command.nextCommand = CommandState.RUN;
            command.storageName = storageName;
            command.midletClassName = midletClassName;
            command.midletName = null;
            command.midletNumber = 0;
            command.pushAcceptedNext = pushAccepted;
            destroyAll();
        }
    }

    /**
     * Writes the suite database's file (SelectorStream.save, which holds the database's lock)
     * under the manager's lock as well, taken second.
     */
    static void writeDatabase(String tempPath, String path, byte[] bytes) throws java.io.IOException {
        synchronized (tasks) {
            SelectorStreamWriter.writeFile(tempPath, path, bytes);
        }
    }

    /** The question prompt has its answer (or failed). */
    static void endPermissionPrompt(PermissionPrompt prompt) {
        synchronized (tasks) {
            if (pendingPermissionPrompt == prompt) {
                pendingPermissionPrompt = null;
                tasks.notifyAll();
            }
        }
    }

    /** The task manager of the running schedule, or null (the life-cycle test watches its screens). */
    static TaskManager taskManager() {
        synchronized (tasks) {
            return taskManager;
        }
    }

    // ---------------------------------------------------------------- queries

    public static boolean isVmRunning() {
        return vmState == VM_RUNNING;
    }

    public static boolean isVmStopping() {
        return vmState == VM_STOPPING;
    }

    /** The last schedule created its suite's first MIDlet. */
    static boolean suiteMidletCreated() {
        return suiteMidletCreated;
    }

    /** The scheduled suite is the manager's pseudo suite; NullPointerException without one. */
    public static boolean isManagerSuite() {
        return isManagerStorageName(currentSuite.storageName);
    }

    /**
     * Compared by value: a storage name read back from a file or built at run time is another
     * String with the same text.
     */
    static boolean isManagerStorageName(String storageName) {
        return MANAGER_STORAGE_NAME.equals(storageName);
    }

    /** The suite task on screen, or null (no schedule of a suite). */
    public static MIDletProxy getShownSuiteTask() {
        synchronized (tasks) {
            if (vmState != VM_RUNNING || currentSuite == null || isManagerSuite()) {
                return null;
            }
            MIDletProxy front = tasks.role(TaskTable.FOREGROUND);
            return front == tasks.manager() ? tasks.role(TaskTable.RETURN) : front;
        }
    }

    /** The scheduled suite, or null. Not locked: MIDlets ask it from any thread and lock. */
    public static MIDletSuite getCurrentSuite() {
        return currentSuite;
    }
}

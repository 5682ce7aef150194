package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.midp.lcdui.ScreenRotation;
import com.mivo.rms.SuiteLocator;
import com.mivo.push.PushService;
import com.mivo.rms.SuiteStorage;
import com.mivo.security.PermissionCheck;
import com.mivo.vm.VmStartup;
import javax.microedition.io.ConnectionNotFoundException;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.midlet.MIDlet;

/**
 * Runs one MIDlet suite at a time as a table of tasks (MIDletProxy), in the calling thread,
 * until only the task manager's task (task 0) is left; decides which task starts, pauses, comes
 * to the foreground or ends. A class of statics only.
 *
 * Every change of the task table, the foreground or a mode happens under amsLock and notifies
 * it; the loop re-evaluates after each notification. MIDlet code never runs under amsLock. Lock
 * order: the Scheduler class monitor, then the suite database's lock, then amsLock.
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
    static final int TABLE_GROWTH = 5;

    public static final Object amsLock = new Object();

    static MIDletSuite currentSuite;
    static MIDletProxy foregroundTask;
    static MIDletProxy returnTask;
    static MIDletProxy lastSuiteTask;
    static MIDletProxy suspendedForegroundTask;
    static MIDletProxy[] tasks = new MIDletProxy[TABLE_GROWTH];
    static MIDletProxy endKeyTask;
    static TaskManager taskManager;
    static String pendingInstallUrl;
    static Object pendingPermissionPrompt;
    static int taskCount;
    static int spawnCount;
    static int vmState = 1;
    static int currentMode;
    static int requestedMode;
    static int reportedMode;
    static int modePending;
    static boolean platformRequestResult;
    static boolean suspended;
    /** The last schedule created its suite's first MIDlet. */
    static boolean suiteMidletCreated;

    private Scheduler() {
    }

    // ---------------------------------------------------------------- the schedule

    /** Runs the suite until all its tasks have ended. */
    public static void schedule(MIDletSuite suite) {
        synchronized (amsLock) {
            if (currentSuite != null || taskCount >= 1) {
                throw new RuntimeException("Suite already scheduled");
            }
            currentSuite = suite;
            tasks = new MIDletProxy[TABLE_GROWTH];
            AmsEventHandle.startMedia();
            PermissionCheck.setSuite(new SuiteSecurity(suite));
            spawnCount = 0;
        }
        bindRecordStores(suite);
        CommandState command = Main.getCommandState();
        Object managerDisplay = DisplayPort.get().createDisplay("com.mivo.ams.TaskManager");
        TaskManager manager = new TaskManager(managerDisplay);
        synchronized (amsLock) {
            taskManager = manager;
            tasks[0].setStateDirect(MIDletProxy.PAUSED);
            int code = 1;
            if (isRunCommand(command.commandType)) {
                code = command.splashShown ? 4 : 8;
            }
            manager.showSplash(code, false);
        }
        if (HostRunState.wanted() == MODE_STOPPED) {
            return;
        }
        synchronized (amsLock) {
            requestedMode = MODE_FOREGROUND;
        }
        startSuiteMidlet(suite);
        synchronized (amsLock) {
            reportedMode = MODE_PAUSED;
            currentMode = MODE_PAUSED;
            requestedMode = MODE_FOREGROUND;
            lastSuiteTask = taskCount > 1 ? tasks[1] : null;
            vmState = 2;
            while (taskCount >= 2) {
                try {
                    if (!loopPass(command)) {
                        amsLock.wait();
                    }
                } catch (Exception e) {
                    System.out.println("Scheduler.schedule Exception: " + e);
                    e.printStackTrace();
                }
            }
            vmState = 3;
            // Sound outlives no MIDlet of the suite: players still playing stop before the exit
            // splash.
            AmsEventHandle.endMedia();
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
            DisplayPort.get().spawn(managerDisplay, false);
            SuiteStorage.clearCurrent();
            PermissionCheck.setSuite(null);
            PushService.suiteEnded(suite.storageName);
            currentSuite = null;
            tasks[0] = null;
            taskCount = 0;
            foregroundTask = null;
            lastSuiteTask = null;
            returnTask = null;
            taskManager = null;
            currentMode = MODE_STOPPED;
        }
    }

    /** The record stores the suite's code opens are the suite's; other suites are found by name. */
    private static void bindRecordStores(MIDletSuite suite) {
        String name = suite.getProperty("MIDlet-Name");
        String vendor = suite.getProperty("MIDlet-Vendor");
        SuiteStorage.setCurrent(suite.storagePrefix, name == null ? "" : name, vendor == null ? "" : vendor);
        SuiteStorage.setLocator(new SuiteLocator() {
            public String storagePrefixOf(String suiteName, String vendorName) {
                return findSuiteDirectory(suiteName, vendorName);
            }
        });
    }

    /**
     * The exit splash tells amsLock when it ends, at the latest on the task manager's own
     * time-out; the wait is bounded besides, should no thread be left to end it.
     */
    private static void waitForSplash() {
        long limit = 2 * (TaskManager.SPLASH_TIMEOUT_MS + SplashCanvas.SEQUENCE_TIMEOUT_MS);
        long end = System.currentTimeMillis() + limit;
        try {
            for (long left = limit; left > 0 && !taskManager.splashEnded(); left = end - System.currentTimeMillis()) {
                amsLock.wait(left);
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
            if (!MIDlet.class.isAssignableFrom(c)) {
                throw new ClassCastException(className);
            }
            DisplayPort.get().createDisplay(className);
            MIDlet m = (MIDlet) c.newInstance();
            suiteTask(m).bindSuite(suite.storageName);
            suiteMidletCreated = true;
            MIDletMap.setCurrent(remembered);
        } catch (Throwable t) {
            MIDletMap.setCurrent(remembered);
            String text = I18N.getString(com.mivo.i18n.TextIds.START_FAILED, t.toString());
            synchronized (amsLock) {
                if (taskCount > 1) {
                    tasks[1].setStateDirect(MIDletProxy.DESTROYED);
                }
            }
            Dialogue.show(I18N.getString(com.mivo.i18n.TextIds.ERROR), text);
        }
    }

    private static MIDletProxy suiteTask(MIDlet m) {
        synchronized (amsLock) {
            for (int i = 1; i < taskCount; i++) {
                if (tasks[i].midlet == m) {
                    return tasks[i];
                }
            }
        }
        throw new IllegalStateException();
    }

    /** One pass of the loop (under amsLock); true when the next pass starts without waiting. */
    private static boolean loopPass(CommandState command) {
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
        MIDletProxy t = findTaskWithHighestState();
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
            if (endKeyTask != null) {
                MIDletProxy ending = endKeyTask;
                if (ending.state == MIDletProxy.DESTROY_REQUESTED) {
                    destroyTask(ending);
                } else if (ending.state != MIDletProxy.DESTROYED) {
                    taskManager.askTerminate(ending);
                    showTaskManager();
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
        if (currentMode == MODE_PAUSED && t == tasks[0] && allSuiteTasksPaused()) {
            wanted = MODE_PAUSED;
        }
        if (reportedMode != currentMode && wanted == currentMode) {
            reportedMode = currentMode;
            VmStartup.setState(currentMode, modePending);
        }
        return again;
    }

    /** The foreground decision of a loop pass. */
    private static void placeForeground() {
        if (currentMode == MODE_FOREGROUND
                || (reportedMode == MODE_FOREGROUND && requestedMode != MODE_ACTIVE)) {
            MIDletProxy manager = tasks[0];
            if (foregroundTask == manager && taskManager.isShowingTaskList() && anySuiteTaskActive()) {
                manager.setState(MIDletProxy.PAUSED);
            }
            MIDletProxy front = foregroundTask;
            if (front != null && (front.state == MIDletProxy.FOREGROUND || front == lastSuiteTask)) {
                if (front.state == MIDletProxy.ACTIVE) {
                    front.setStateDirect(MIDletProxy.FOREGROUND);
                }
            } else {
                setForeground(selectNextTask());
            }
        } else if (foregroundTask != null) {
            lastSuiteTask = foregroundTask == tasks[0] ? null : foregroundTask;
            setForeground(null);
        }
    }

    private static boolean anySuiteTaskActive() {
        for (int i = 1; i < taskCount; i++) {
            if (tasks[i].state == MIDletProxy.ACTIVE) {
                return true;
            }
        }
        return false;
    }

    private static boolean allSuiteTasksPaused() {
        for (int i = 1; i < taskCount; i++) {
            if (tasks[i].state != MIDletProxy.PAUSED) {
                return false;
            }
        }
        return true;
    }

    /** The task that should be in front; first match wins. Under amsLock. */
    static MIDletProxy selectNextTask() {
        MIDletProxy manager = tasks[0];
        if (manager != null && manager.state >= MIDletProxy.ACTIVE && manager.state <= MIDletProxy.FOREGROUND) {
            return manager;
        }
        if (lastSuiteTask != null) {
            return lastSuiteTask;
        }
        if (returnTask != null) {
            MIDletProxy t = returnTask;
            returnTask = null;
            return t;
        }
        MIDletProxy front = foregroundTask;
        if (front != null && front.state == MIDletProxy.ACTIVE && front.wantsForeground) {
            return front;
        }
        for (int i = taskCount - 1; i >= 1; i--) {
            if (tasks[i].state == MIDletProxy.ACTIVE && tasks[i].wantsForeground) {
                return tasks[i];
            }
        }
        if (front != null && front.state == MIDletProxy.ACTIVE) {
            return front;
        }
        for (int i = 1; i < taskCount; i++) {
            if (tasks[i].state == MIDletProxy.ACTIVE) {
                return tasks[i];
            }
        }
        return null;
    }

    /** The first task (in table order) with the largest state; null for an empty table. */
    static MIDletProxy findTaskWithHighestState() {
        MIDletProxy best = null;
        for (int i = 0; i < taskCount; i++) {
            if (best == null || tasks[i].state > best.state) {
                best = tasks[i];
            }
        }
        return best;
    }

    /** Hands the foreground to t (null: nobody). Under amsLock. */
    static void setForeground(MIDletProxy t) {
        MIDletProxy old = foregroundTask;
        if (t != null && t != tasks[0]) {
            lastSuiteTask = t;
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
                int code = managerSuite ? 1 : t == tasks[0] ? 3 : 5;
                AmsEnvironment.notifyPlatform(15, code, Boolean.TRUE);
            }
            DisplayPort.get().switchForeground(old == null ? null : old.display, t == null ? null : t.display);
        }
        foregroundTask = t;
        if (t != null && t.state == MIDletProxy.ACTIVE) {
            t.setStateDirect(MIDletProxy.FOREGROUND);
        }
        amsLock.notifyAll();
    }

    /** Brings the task manager's task to the front. Under amsLock. */
    static void showTaskManager() {
        MIDletProxy manager = tasks[0];
        if (foregroundTask != manager) {
            returnTask = foregroundTask;
        }
        taskManager.refresh();
        if (manager.state < MIDletProxy.ACTIVE) {
            manager.setStateDirect(MIDletProxy.ACTIVE);
        }
        setForeground(manager);
    }

    // ---------------------------------------------------------------- the task table

    /** Registers a new task (the MIDletProxy constructor). */
    static void spawnMidlet(MIDletProxy task) {
        boolean dialogue = task.midlet instanceof Dialogue;
        if (taskCount > 0 && !isSystemMidlet(task.midlet)) {
            AmsEnvironment.notifyPlatform(15, 7, Boolean.TRUE);
        }
        synchronized (amsLock) {
            if (!dialogue && spawnCount > 1 && !Main.getCommandState().allowSpawn) {
                throw new SecurityException("Spawning a MIDlet not permitted");
            }
            spawnCount++;
            if (taskCount == tasks.length) {
                MIDletProxy[] grown = new MIDletProxy[taskCount + TABLE_GROWTH];
                System.arraycopy(tasks, 0, grown, 0, taskCount);
                tasks = grown;
            }
            tasks[taskCount++] = task;
            if (task.display != null) {
                DisplayPort.get().spawn(task.display, true);
            }
            amsLock.notifyAll();
        }
    }

    private static boolean isSystemMidlet(MIDlet m) {
        return m instanceof Dialogue || m instanceof TaskManager || m instanceof SystemMidlet;
    }

    /** True for the error dialogue's MIDlets, which always get a trusted context of their own. */
    public static boolean isDialogue(MIDlet m) {
        return m instanceof Dialogue;
    }

    /** Drops a task that reached DESTROYED. Under amsLock. */
    static void removeTask(MIDletProxy task) {
        forgetTask(task);
        for (int i = 0; i < taskCount; i++) {
            if (tasks[i] == task) {
                tasks[i] = tasks[taskCount - 1];
                tasks[taskCount - 1] = null;
                taskCount--;
                break;
            }
        }
        if (task.display != null) {
            DisplayPort.get().spawn(task.display, false);
        }
        if (taskManager != null && taskCount > 0 && foregroundTask == tasks[0]) {
            taskManager.showNextScreen(true);
        }
        amsLock.notifyAll();
    }

    private static void forgetTask(MIDletProxy task) {
        if (task == foregroundTask) {
            DisplayPort.get().switchForeground(task.display, null);
            foregroundTask = null;
        }
        if (lastSuiteTask == task) {
            lastSuiteTask = null;
        }
        if (returnTask == task) {
            returnTask = null;
        }
        if (suspendedForegroundTask == task) {
            suspendedForegroundTask = null;
        }
        if (endKeyTask == task) {
            endKeyTask = null;
        }
    }

    /** A task left the live states: it is no longer the one to show again. Under amsLock. */
    static void forgetShown(MIDletProxy task) {
        if (lastSuiteTask == task) {
            lastSuiteTask = null;
        }
        if (returnTask == task) {
            returnTask = null;
        }
    }

    // ---------------------------------------------------------------- modes

    static void suspendAll() {
        if (suspended) {
            return;
        }
        suspended = true;
        for (int i = 1; i < taskCount; i++) {
            MIDletProxy t = tasks[i];
            t.savedState = t.state;
            switch (t.state) {
            case MIDletProxy.START_REQUESTED:
            case MIDletProxy.RESUME_REQUESTED:
                t.setState(MIDletProxy.PAUSED);
                break;
            case MIDletProxy.FOREGROUND:
                suspendedForegroundTask = t;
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
    }

    static void resumeAll() {
        suspended = false;
        if (suspendedForegroundTask != null) {
            lastSuiteTask = suspendedForegroundTask;
            suspendedForegroundTask = null;
        }
        for (int i = 1; i < taskCount; i++) {
            MIDletProxy t = tasks[i];
            if (t.savedState >= MIDletProxy.START_REQUESTED && t.savedState <= MIDletProxy.RESUME_REQUESTED) {
                if (t.state == MIDletProxy.PAUSE_REQUESTED) {
                    t.setState(MIDletProxy.ACTIVE);
                } else {
                    t.setState(MIDletProxy.START_REQUESTED);
                }
            }
            amsLock.notifyAll();
        }
    }

    static void destroyAll() {
        if (pendingPermissionPrompt instanceof PermissionPrompt) {
            ((PermissionPrompt) pendingPermissionPrompt).dismiss();
        }
        pendingPermissionPrompt = null;
        for (int i = taskCount - 1; i >= 1; i--) {
            tasks[i].setState(MIDletProxy.DESTROY_REQUESTED);
        }
    }

    /** Destroys one task: a second request for a task already ending ends it at once. */
    static void destroyTask(MIDletProxy t) {
        synchronized (amsLock) {
            if (t.state == MIDletProxy.DESTROYED) {
                return;
            }
            if (t.state == MIDletProxy.DESTROY_REQUESTED) {
                t.setStateDirect(MIDletProxy.DESTROYED);
            } else {
                t.setState(MIDletProxy.DESTROY_REQUESTED);
            }
        }
    }

    /** The host (through the AMS request dispatcher) asks for a run mode. */
    public static void setRequestedMode(int mode, int pending) {
        synchronized (amsLock) {
            requestedMode = mode;
            modePending = pending;
            amsLock.notifyAll();
        }
    }

    /** A Display asks for (or releases) the foreground. */
    public static void setForegroundRequest(Object display, boolean wantsForeground) {
        if (wantsForeground && display != null) {
            AmsEnvironment.notifyPlatform(15, 6, Boolean.TRUE);
        }
        synchronized (amsLock) {
            MIDletProxy front = foregroundTask;
            if (front == null) {
                return;
            }
            MIDletProxy found = null;
            for (int i = 0; i < taskCount; i++) {
                if (tasks[i].display == display) {
                    found = tasks[i];
                    break;
                }
            }
            if (found == null) {
                return;
            }
            found.wantsForeground = wantsForeground;
            if (!front.wantsForeground && front.state == MIDletProxy.FOREGROUND
                    && (found == front || wantsForeground)) {
                if (lastSuiteTask == front) {
                    lastSuiteTask = null;
                }
                front.setStateDirect(MIDletProxy.ACTIVE);
                amsLock.notifyAll();
            }
        }
    }

    /**
     * The host turned the screen to rotation state mode (0..3): the screen takes it and every
     * task's Display, in table order, lays its screen out again. False when the state is refused
     * (the Displays of the tasks after a failing one keep their layout). The Displays are told
     * after amsLock is released: laying out calls the MIDlets' sizeChanged.
     */
    public static boolean setScreenMode(int mode) {
        Object[] displays;
        synchronized (amsLock) {
            try {
                if (mode == ScreenRotation.getState()) {
                    return true;
                }
                ScreenRotation.setState(mode);
                ScreenRotation.apply();
            } catch (RuntimeException e) {
                return false;
            }
            displays = new Object[taskCount];
            for (int i = 0; i < taskCount; i++) {
                displays[i] = tasks[i].display;
            }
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

    /** The end key was released. */
    public static void handleSwitchEvent() {
        synchronized (amsLock) {
            if (vmState == 1) {
                Main.getCommandState().nextCommand = CommandState.NONE;
                Main.shutdown();
                return;
            }
            if (vmState != 2 || foregroundTask == null) {
                return;
            }
            MIDletProxy target = foregroundTask == tasks[0] && taskCount > 1 ? tasks[1] : foregroundTask;
            if (target == tasks[0]) {
                return;
            }
            target.killCounter[0]++;
            if (target.killCounter[0] >= 2) {
                destroyTask(target);
            } else {
                endKeyTask = target;
            }
            amsLock.notifyAll();
        }
    }

    // ---------------------------------------------------------------- the host's system events

    /** System event 0x39: the task manager asks whether to switch away from the application. */
    public static void requestManagerForeground() {
        synchronized (amsLock) {
            if (taskManager != null) {
                taskManager.showSwitchScreen();
                showTaskManager();
            }
        }
    }

    /** System event 0x1039: the VM goes to the background; its tasks pause. */
    public static void requestBackground() {
        synchronized (amsLock) {
            if (taskManager != null) {
                taskManager.goBackground();
            }
        }
    }

    /** System event 0x2039: the VM comes back from the background. */
    public static void requestExit() {
        synchronized (amsLock) {
            if (taskManager != null) {
                taskManager.resumeForeground();
            }
        }
    }

    // ---------------------------------------------------------------- queries

    public static boolean isVmRunning() {
        return vmState == 2;
    }

    public static boolean isVmStopping() {
        return vmState == 3;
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
        synchronized (amsLock) {
            if (vmState != 2 || currentSuite == null || isManagerSuite()) {
                return null;
            }
            return foregroundTask == tasks[0] ? returnTask : foregroundTask;
        }
    }

    /** The scheduled suite, or null. */
    public static MIDletSuite getCurrentSuite() {
        return currentSuite;
    }

    // ---------------------------------------------------------------- services

    /** The attribute of the scheduled suite, null when none is scheduled. */
    public static String getAppProperty(String key) {
        MIDletSuite suite = currentSuite;
        return suite == null ? null : suite.getProperty(key);
    }

    /**
     * The scheduled suite's storage prefix (base directory and storage name); null when no
     * suite is scheduled. Record stores are named with it.
     */
    public static String getSuiteStorageName() {
        MIDletSuite suite = currentSuite;
        return suite == null ? null : suite.storagePrefix;
    }

    /** The storage name of a suite by vendor and name: the scheduled one first. */
    public static String findSuiteByNameAndVendor(String vendor, String name) {
        MIDletSuite suite = currentSuite;
        if (suite != null && eq(vendor, suite.getProperty("MIDlet-Vendor"))
                && eq(name, suite.getProperty("MIDlet-Name"))) {
            return suite.storageName;
        }
        SelectorNode node = SelectorStream.findByNameAndVendor(vendor, name);
        return node == null ? null : node.storageName;
    }

    /** The base directory and storage name of a suite found by name and vendor, or null. */
    public static String findSuiteDirectory(String name, String vendor) {
        SelectorNode node = SelectorStream.findByNameAndVendor(vendor, name);
        return node == null ? null : com.mivo.io.FileUtil.absolutePath(node.storageName);
    }

    private static boolean eq(String a, String b) {
        return a == null ? b == null : a.equals(b);
    }

    public static boolean isSignedSuite() {
        MIDletSuite suite = currentSuite;
        return suite != null && suite.isSigned();
    }

    public static boolean isTrustedSuite() {
        MIDletSuite suite = currentSuite;
        return suite != null && suite.isSigned();
    }

    /**
     * MIDlet.checkPermission: 1 allowed, -1 the user would be asked, 0 denied. The manager's
     * own suite is allowed everything; the permission levels of installed suites come with the
     * security policy, until then every other suite is denied.
     */
    public static int checkMidletPermission(String permission) {
        return currentSuite == null ? 0 : PermissionCheck.probe(permission);
    }

    /** An alert of the manager's own (no time-out) through the task manager. */
    public static void showAlert(String text, AlertType type) {
        synchronized (amsLock) {
            if (taskManager == null) {
                return;
            }
            int title = type == AlertType.ALARM ? 643 : type == AlertType.CONFIRMATION ? 644
                : type == AlertType.ERROR ? 49 : type == AlertType.INFO ? 50 : type == AlertType.WARNING ? 48 : 0;
            Alert alert = new Alert(I18N.getString(title), text, null, type);
            alert.setTimeout(Alert.FOREVER);
            taskManager.showAlert(alert);
            showTaskManager();
        }
    }

    /** Starts an installation through the task manager. */
    public static void requestInstall(String jad, String jar, Object notify, int flag, String user, String password) {
        synchronized (amsLock) {
            pendingInstallUrl = jad != null ? jad : jar;
            if (taskManager != null) {
                taskManager.startInstall(pendingInstallUrl, notify, flag, user, password);
                showTaskManager();
            }
        }
    }

    public static void requestInstall(String jad, String jar) {
        requestInstall(jad, jar, null, 1, null, null);
    }

    public static void requestInstall(String jad, String jar, String user, String password) {
        requestInstall(jad, jar, null, 1, user, password);
    }

    /** MIDlet.platformRequest: true when the MIDlet must exit before the request is served. */
    public static boolean platformRequest(String url) throws ConnectionNotFoundException {
        if (isVmStopping() || url == null) {
            throw new ConnectionNotFoundException();
        }
        if (url.length() == 0) {
            return false;
        }
        int rotation = ScreenRotation.parse(url);
        if (rotation >= 0) {
            return ScreenRotation.post(rotation);
        }
        schemeOf(url);
        // A suite's address is installed here, also over http(s): the host's hand-off would
        // give it to the browser first.
        String lower = url.toLowerCase();
        boolean suite = lower.endsWith(".jar") || lower.endsWith(".jad");
        if (!suite && AmsEnvironment.request(10, 0, url) == 9) {
            return false;
        }
        if (suite) {
            Object answered = new Object();
            synchronized (answered) {
                requestInstall(url, null, answered, 1, null, null);
                // The task manager answers at once when it asks nothing (then the notification
                // came before this wait); its answer clears the pending address either way.
                try {
                    while (pendingInstallUrl != null) {
                        answered.wait();
                    }
                } catch (InterruptedException e) {
                    // answered as refused
                }
            }
            return platformRequestResult;
        }
        throw new ConnectionNotFoundException();
    }

    /** The scheme of an address: the text before a ':' that precedes any '/', '?' or '#'. */
    static String schemeOf(String url) {
        for (int i = 0; i < url.length(); i++) {
            char c = url.charAt(i);
            if (c == ':') {
                if (i == 0) {
                    break;
                }
                return url.substring(0, i);
            }
            if (c == '/' || c == '?' || c == '#') {
                break;
            }
        }
        throw new IllegalArgumentException();
    }
}

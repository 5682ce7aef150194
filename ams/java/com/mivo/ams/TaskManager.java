package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.util.UnsyncVector;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.List;
import javax.microedition.midlet.MIDlet;

/**
 * The application manager's own MIDlet in every schedule (task 0): the screens that belong to
 * the manager rather than to a suite. Each kind of screen has a level; a screen of a higher
 * level replaces one of a lower level. When nothing is left to show, the task manager pauses
 * itself so that the scheduler brings a suite task forward.
 *
 * Every operation runs under the task table's lock (handed over by the scheduler that makes the
 * task manager), taken by the caller or by the operation. The
 * screens are the user-interface library's, on the task manager's own Display; without a user
 * interface (no Display) only the levels change, so a schedule runs the same either way.
 */
public final class TaskManager extends MIDlet implements CommandListener {
    public static final int LEVEL_NONE = 0;
    public static final int LEVEL_TASK_LIST = 1;
    public static final int LEVEL_SPLASH = 2;
    public static final int LEVEL_ALERT = 3;
    public static final int LEVEL_PERMISSION = 5;
    public static final int LEVEL_PUSH = 11;
    public static final int LEVEL_TERMINATE_NOTICE = 13;
    public static final int LEVEL_INSTALL = 14;
    public static final int LEVEL_END_QUESTION = 15;
    public static final int LEVEL_SWITCH = 17;
    public static final int LEVEL_BACKGROUND = 18;

    /** Install within this VM run through the manager's install screen. */
    public static final int INSTALL_IN_RUN = 0x800;

    /**
     * How long a splash stays up from its first paint (from the first key of its hidden
     * sequence: SplashCanvas.SEQUENCE_TIMEOUT_MS). A splash that is never painted (its Display
     * never reaches the screen) would never start that timer, so the task manager ends every
     * splash itself SPLASH_TIMEOUT_MS + SEQUENCE_TIMEOUT_MS after showing it: no front end holds
     * the suite behind the start splash, nor the end of the schedule behind the exit splash.
     */
    public static final int SPLASH_TIMEOUT_MS = 1500;

    /** The splash's hidden key sequence (three digit keys): it enables the test runner. */
    static final String SPLASH_KEYS = "159";

    private final Object display;
    private final Command endCommand = AmsCommands.of(243, 26, Command.STOP, 1);
    private final Command pauseCommand = AmsCommands.of(244, 27, Command.ITEM, 1);
    private final Command okCommand = AmsCommands.of(227, 9, Command.OK, 1);
    private final Command cancelCommand = AmsCommands.of(222, 4, Command.CANCEL, 1);
    private final Command yesCommand = AmsCommands.of(221, 3, Command.OK, 1);
    private final Command noCommand = AmsCommands.of(510, 509, Command.CANCEL, 1);
    private final Command installCommand = AmsCommands.of(236, 19, Command.SCREEN, 1);
    private int screenLevel;
    private Object installNotify;
    private String installUrl;
    private int installFlags;
    private String installUser;
    private String installPassword;
    private boolean terminateNotice;
    private MIDletProxy terminateTask;
    private Alert currentAlert;
    private final UnsyncVector alertQueue = new UnsyncVector(10, 0);
    /** The splash shown (DisplayPort's), or null. */
    private Object splash;
    /**
     * Permission questions asked while the task manager is in front, oldest first: the first is
     * shown at level 5 or waits for a screen of a higher level to end.
     */
    private final UnsyncVector permissionPrompts = new UnsyncVector(2, 0);

    /** The schedule's task table, and its lock. */
    private final TaskTable tasks;

    TaskManager(Object display, TaskTable tasks) {
        this.display = display;
        this.tasks = tasks;
    }

    protected void startApp() {
        refresh();
    }

    protected void pauseApp() {
        setLevel(LEVEL_NONE);
    }

    protected void destroyApp(boolean unconditional) {
    }

    public Object getManagerDisplay() {
        return display;
    }

    public int getScreenLevel() {
        return screenLevel;
    }

    private void setLevel(int level) {
        if (level != screenLevel) {
            screenLevel = level;
            AmsEnvironment.notifyPlatform(19, level, null);
        }
    }

    /** Shows a screen of the task manager with its commands; the level changes either way. */
    private void show(int level, Displayable screen, Command first, Command second) {
        if (display != null) {
            if (first != null) {
                screen.addCommand(first);
            }
            if (second != null) {
                screen.addCommand(second);
            }
            screen.setCommandListener(this);
            ((Display) display).setCurrent(screen);
        }
        setLevel(level);
    }

    /** A Form of one text (or null while there is no user interface: nothing is shown). */
    private Form textForm(int title, String text) {
        if (display == null) {
            return null;
        }
        Form form = new Form(I18N.getString(title));
        form.append(text);
        return form;
    }

    public void refresh() {
        synchronized (tasks) {
            if (screenLevel == LEVEL_NONE) {
                showNextScreen(true);
            }
        }
    }

    /** The list of suite tasks, one entry "[" state "] " class name per task. */
    public void showTaskList() {
        synchronized (tasks) {
            if (screenLevel >= LEVEL_SPLASH) {
                return;
            }
            List list = null;
            if (display != null) {
                list = new List(I18N.getString(com.mivo.i18n.TextIds.RUNNING_APPLICATIONS), List.IMPLICIT);
                MIDletProxy[] suite = tasks.suiteTasks();
                for (int i = 0; i < suite.length; i++) {
                    list.append("[" + suite[i].state + "] " + suite[i].getClassName(), null);
                }
            }
            show(LEVEL_TASK_LIST, list, pauseCommand, endCommand);
        }
    }

    public boolean isShowingTaskList() {
        return screenLevel == LEVEL_TASK_LIST;
    }

    /**
     * Shows the splash of a code (1 start, 2 exit, 4 and 8 the run splashes, 16 end of a run);
     * waiting: the party told at its end is the task table (the schedule waits on it), else this
     * task manager. False when none is shown. Under the lock.
     */
    boolean showSplash(int code, boolean wait) {
        if (screenLevel >= LEVEL_SPLASH) {
            return false;
        }
        CommandState command = Main.getCommandState();
        if (code == 1 && command.splashShown) {
            return false;
        }
        if (code == 4 || code == 8) {
            command.splashToggle = !command.splashToggle;
            if (!command.splashToggle) {
                return false;
            }
        }
        if (!AmsEnvironment.hasSplash(code)) {
            return false;
        }
        Object shown = DisplayPort.get().showSplash(this, code, wait ? tasks : null);
        if (shown == null) {
            return false;
        }
        splash = shown;
        command.splashShown = true;
        setLevel(LEVEL_SPLASH);
        endSplashLater(shown);
        Scheduler.showTaskManager();
        return true;
    }

    /** The splash shown last has ended (or none was shown). */
    boolean splashEnded() {
        return splash == null || DisplayPort.get().isSplashDismissed(splash);
    }

    private void endSplashLater(final Object shown) {
        Thread timeout = new Thread() {
            public void run() {
                try {
                    Thread.sleep(SPLASH_TIMEOUT_MS + SplashCanvas.SEQUENCE_TIMEOUT_MS);
                } catch (InterruptedException e) {
                    // end it now
                }
                DisplayPort.get().dismissSplash(shown);
            }
        };
        timeout.start();
    }

    /** An alert of the manager's own: titled by its type, shown until OK. */
    static Alert managerAlert(String text, AlertType type) {
        int title = type == AlertType.ALARM ? 643 : type == AlertType.CONFIRMATION ? 644
            : type == AlertType.ERROR ? 49 : type == AlertType.INFO ? 50 : type == AlertType.WARNING ? 48 : 0;
        Alert alert = new Alert(I18N.getString(title), text, null, type);
        alert.setTimeout(Alert.FOREVER);
        return alert;
    }

    /** An AMS alert (OK ends it); queued while a screen of a higher level is shown. */
    public void showAlert(Alert alert) {
        synchronized (tasks) {
            if (screenLevel >= LEVEL_ALERT) {
                if (!alertQueue.contains(alert)) {
                    alertQueue.addElement(alert);
                }
                return;
            }
            alertQueue.removeElement(alert);
            currentAlert = alert;
            show(LEVEL_ALERT, alert, okCommand, null);
        }
    }

    /**
     * A permission question asked while the task manager is in front (a run's splash, its list or
     * a notice): it replaces a screen of a lower level (a splash it replaces no longer matters:
     * its end is ignored), else waits for the higher one to end. Its answer leads to the next
     * screen, so the suite comes forward when nothing else waits. Takes the lock: the asking
     * suite's thread calls it without.
     */
    void showPermissionPrompt(final PermissionPrompt prompt) {
        synchronized (tasks) {
            if (!permissionPrompts.contains(prompt)) {
                permissionPrompts.addElement(prompt);
                prompt.whenAnswered(new Runnable() {
                    public void run() {
                        permissionAnswered(prompt);
                    }
                });
            }
            if (screenLevel >= LEVEL_PERMISSION || permissionPrompts.elementAt(0) != prompt) {
                return;
            }
            setLevel(LEVEL_PERMISSION);
            if (display != null) {
                prompt.show((Display) display);
            }
            Scheduler.showTaskManager();
        }
    }

    private void permissionAnswered(PermissionPrompt prompt) {
        synchronized (tasks) {
            boolean shown = screenLevel == LEVEL_PERMISSION && permissionPrompts.size() > 0
                && permissionPrompts.elementAt(0) == prompt;
            permissionPrompts.removeElement(prompt);
            if (shown) {
                showNextScreen(false);
            }
        }
    }

    void showTerminateNotice() {
        if (screenLevel < LEVEL_TERMINATE_NOTICE) {
            show(LEVEL_TERMINATE_NOTICE, textForm(com.mivo.i18n.TextIds.CLOSING_TITLE,
                    I18N.getString(com.mivo.i18n.TextIds.CLOSING_WAIT)), null, null);
        }
    }

    /** An installation request: without a question, the install command is performed at once. */
    void startInstall(String url, Object notify, int flags, String user, String password) {
        installUrl = url;
        installNotify = notify;
        installFlags = flags;
        installUser = user;
        installPassword = password;
        if (screenLevel < LEVEL_INSTALL) {
            setLevel(LEVEL_INSTALL);
            answerInstall(true);
        }
    }

    /** The install command (true) or cancel (false) of an installation request. */
    void answerInstall(boolean install) {
        String url = Scheduler.finishPendingInstall(install);
        if (install) {
            if ((installFlags & INSTALL_IN_RUN) == 0) {
                CommandState command = Main.getCommandState();
                command.installUrl = url;
                command.nextCommand = CommandState.BROWSER_INSTALL;
            }
            if (installNotify == null) {
                Scheduler.destroyAll();
                showNextScreen(true);
            } else {
                showNextScreen(false);
            }
        } else {
            showNextScreen(false);
        }
        Object notify = installNotify;
        installNotify = null;
        if (notify != null) {
            synchronized (notify) {
                notify.notifyAll();
            }
        }
    }

    /** Asks whether to end a task (the end key). */
    void askTerminate(MIDletProxy task) {
        terminateTask = task;
        Scheduler.endKeyTaken(task);
        if (task.state == MIDletProxy.DESTROY_REQUESTED || task.state == MIDletProxy.DESTROYED) {
            terminateTask = null;
            showNextScreen(false);
        } else if (screenLevel < LEVEL_END_QUESTION) {
            show(LEVEL_END_QUESTION, textForm(com.mivo.i18n.TextIds.END_APPLICATION_TITLE,
                    I18N.getString(com.mivo.i18n.TextIds.END_QUESTION, task.getDisplayName())), yesCommand, noCommand);
        }
    }

    /** The answer to the end question. */
    void answerTerminate(boolean yes) {
        MIDletProxy task = terminateTask;
        if (task == null) {
            return;
        }
        if (yes) {
            Scheduler.destroyTask(task);
            terminateNotice = true;
        }
        task.killCounter[0] = 0;
        terminateTask = null;
        Scheduler.taskManagerChanged();
        showNextScreen(false);
    }

    /** The host asks to switch away from the running application (system event 0x39). */
    void showSwitchScreen() {
        synchronized (tasks) {
            if (screenLevel < LEVEL_SWITCH) {
                show(LEVEL_SWITCH, textForm(com.mivo.i18n.TextIds.SWITCH_TITLE,
                        I18N.getString(com.mivo.i18n.TextIds.SWITCH_QUESTION)), okCommand, cancelCommand);
            }
        }
    }

    /** The host sends the VM to the background (system event 0x1039): the tasks pause. */
    void goBackground() {
        if (screenLevel < LEVEL_SWITCH) {
            Scheduler.requestMode(Scheduler.MODE_PAUSED);
            setLevel(LEVEL_BACKGROUND);
        }
    }

    /** The user chose to switch: the applications go on in the background until OK. */
    void showBackgroundNotice() {
        show(LEVEL_BACKGROUND, textForm(com.mivo.i18n.TextIds.INFORMATION,
                I18N.getString(com.mivo.i18n.TextIds.CONTINUES_IN_BACKGROUND)), okCommand, null);
        Scheduler.suspendAll();
    }

    /** The host brings the VM back to the foreground (system event 0x2039). */
    void resumeForeground() {
        showNextScreen(false);
        Scheduler.requestMode(Scheduler.MODE_FOREGROUND);
    }

    /** The commands of the task manager's screens, by the level shown. */
    public void commandAction(Command c, Displayable d) {
        synchronized (tasks) {
            if (c == SplashCanvas.DONE_COMMAND) {
                if (screenLevel == LEVEL_SPLASH) {
                    splash = null;
                    showNextScreen(false);
                }
                Scheduler.taskManagerChanged();
                return;
            }
            switch (screenLevel) {
            case LEVEL_TASK_LIST:
                taskListCommand(c, d);
                break;
            case LEVEL_ALERT:
                if (c == okCommand) {
                    currentAlert = null;
                    showNextScreen(false);
                }
                break;
            case LEVEL_INSTALL:
                if (c == installCommand || c == cancelCommand) {
                    answerInstall(c == installCommand);
                }
                break;
            case LEVEL_END_QUESTION:
                if (c == yesCommand || c == noCommand) {
                    answerTerminate(c == yesCommand);
                }
                break;
            case LEVEL_SWITCH:
                if (c == okCommand) {
                    showBackgroundNotice();
                } else if (c == cancelCommand) {
                    showNextScreen(false);
                }
                break;
            case LEVEL_BACKGROUND:
                if (c == okCommand) {
                    Scheduler.resumeAll();
                    showNextScreen(false);
                }
                break;
            default:
                break;
            }
        }
    }

    /** The task list's commands act on the selected entry i, task i + 1. */
    private void taskListCommand(Command c, Displayable d) {
        int i = d instanceof List ? ((List) d).getSelectedIndex() : -1;
        MIDletProxy[] suite = tasks.suiteTasks();
        if (i < 0 || i >= suite.length) {
            return;
        }
        MIDletProxy task = suite[i];
        if (c == endCommand) {
            if (task.state == MIDletProxy.DESTROY_REQUESTED) {
                task.setStateDirect(MIDletProxy.DESTROYED);
            } else {
                task.setState(MIDletProxy.DESTROY_REQUESTED);
            }
        } else if (c == pauseCommand) {
            task.setState(MIDletProxy.PAUSE_REQUESTED);
        } else if (c == List.SELECT_COMMAND) {
            task.setState(MIDletProxy.START_REQUESTED);
            Scheduler.showSuiteTask(task);
            setLevel(LEVEL_NONE);
            notifyPaused();
        }
    }

    /** The next pending screen, else the task list (showList) or the task manager pauses. */
    void showNextScreen(boolean showList) {
        setLevel(LEVEL_NONE);
        String pendingInstall = Scheduler.pendingInstall();
        if (terminateTask != null) {
            askTerminate(terminateTask);
        } else if (pendingInstall != null) {
            startInstall(pendingInstall, installNotify, 1, null, null);
        } else if (terminateNotice) {
            showTerminateNotice();
        } else if (permissionPrompts.size() > 0) {
            showPermissionPrompt((PermissionPrompt) permissionPrompts.elementAt(0));
        } else if (currentAlert != null) {
            show(LEVEL_ALERT, currentAlert, null, null);
        } else if (alertQueue.size() > 0) {
            showAlert((Alert) alertQueue.elementAt(0));
        } else if (showList) {
            showTaskList();
        } else {
            notifyPaused();
        }
    }

    /** The task manager is always task 0 of the table. */
    static boolean isTaskManager(MIDlet m) {
        return m instanceof TaskManager;
    }
}

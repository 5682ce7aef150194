package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.util.UnsyncVector;
import javax.microedition.midlet.MIDlet;

/**
 * The application manager's own MIDlet in every schedule (task 0): the screens that belong to
 * the manager rather than to a suite. Each kind of screen has a level; a screen of a higher
 * level replaces one of a lower level. When nothing is left to show, the task manager pauses
 * itself so that the scheduler brings a suite task forward.
 *
 * Every operation runs under Scheduler.amsLock, taken by the caller or by the operation.
 */
public final class TaskManager extends MIDlet {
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
     * How long a splash stays up. The task manager ends it then itself, whatever the screen did:
     * a front end that never paints the splash (so never starts the canvas's own timer) must not
     * hold the suite behind it, nor the end of the schedule behind the exit splash.
     */
    public static final int SPLASH_TIMEOUT_MS = 1500;

    private final Object display;
    private int screenLevel;
    private Object installNotify;
    private String installUrl;
    private int installFlags;
    private String installUser;
    private String installPassword;
    private boolean terminateNotice;
    private MIDletProxy terminateTask;
    private Object currentAlert;
    private final UnsyncVector alertQueue = new UnsyncVector(10, 0);
    /** Counts the splashes shown, so that a time-out ends only its own splash. */
    private int splashCount;

    TaskManager(Object display) {
        this.display = display;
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

    private void show(int level, String title, String text) {
        DisplayPort.get().showManagerScreen(this, level, title, text);
        setLevel(level);
    }

    public void refresh() {
        synchronized (Scheduler.amsLock) {
            if (screenLevel == LEVEL_NONE) {
                showNextScreen(true);
            }
        }
    }

    /** The list of suite tasks, one entry "[" state "] " class name per task. */
    public void showTaskList() {
        synchronized (Scheduler.amsLock) {
            if (screenLevel >= LEVEL_SPLASH) {
                return;
            }
            StringBuffer entries = new StringBuffer();
            for (int i = 1; i < Scheduler.taskCount; i++) {
                MIDletProxy t = Scheduler.tasks[i];
                entries.append('[').append(t.state).append("] ").append(t.getClassName()).append('\n');
            }
            show(LEVEL_TASK_LIST, I18N.getString(130), entries.toString());
        }
    }

    public boolean isShowingTaskList() {
        return screenLevel == LEVEL_TASK_LIST;
    }

    public boolean isShowingSplash() {
        return screenLevel == LEVEL_SPLASH;
    }

    /**
     * Shows the splash of a code (1 start, 2 exit, 4 and 8 the run splashes, 16 end of a run);
     * waiting: the party told at its end is amsLock, else this task manager. False when none is
     * shown. Under amsLock.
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
        if (!DisplayPort.get().showSplash(this, code, wait ? Scheduler.amsLock : (Object) this)) {
            return false;
        }
        command.splashShown = true;
        setLevel(LEVEL_SPLASH);
        endSplashLater(++splashCount);
        Scheduler.showTaskManager();
        return true;
    }

    private void endSplashLater(final int splash) {
        Thread timeout = new Thread() {
            public void run() {
                try {
                    Thread.sleep(SPLASH_TIMEOUT_MS);
                } catch (InterruptedException e) {
                    // end it now
                }
                synchronized (Scheduler.amsLock) {
                    if (splashCount == splash) {
                        splashDone();
                    }
                }
            }
        };
        timeout.start();
    }

    /** The splash ended (its time-out, a key, or the pointer). */
    public void splashDone() {
        synchronized (Scheduler.amsLock) {
            if (screenLevel == LEVEL_SPLASH) {
                splashCount++;
                showNextScreen(false);
            }
            Scheduler.amsLock.notifyAll();
        }
    }

    /** An AMS alert; queued while a screen of a higher level is shown. */
    public void showAlert(Object alert) {
        synchronized (Scheduler.amsLock) {
            if (screenLevel >= LEVEL_ALERT) {
                if (!alertQueue.contains(alert)) {
                    alertQueue.addElement(alert);
                }
                return;
            }
            alertQueue.removeElement(alert);
            currentAlert = alert;
            show(LEVEL_ALERT, null, String.valueOf(alert));
        }
    }

    /** The alert's OK command. */
    public void alertDismissed() {
        synchronized (Scheduler.amsLock) {
            currentAlert = null;
            showNextScreen(false);
        }
    }

    void showTerminateNotice() {
        if (screenLevel < LEVEL_TERMINATE_NOTICE) {
            show(LEVEL_TERMINATE_NOTICE, I18N.getString(309), I18N.getString(310));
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
        if (install) {
            if ((installFlags & INSTALL_IN_RUN) == 0) {
                CommandState command = Main.getCommandState();
                command.installUrl = Scheduler.pendingInstallUrl;
                command.nextCommand = CommandState.BROWSER_INSTALL;
            }
            Scheduler.pendingInstallUrl = null;
            if (installNotify == null) {
                Scheduler.destroyAll();
                showNextScreen(true);
            } else {
                Scheduler.platformRequestResult = true;
                showNextScreen(false);
            }
        } else {
            Scheduler.pendingInstallUrl = null;
            Scheduler.platformRequestResult = false;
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
        if (Scheduler.endKeyTask == task) {
            Scheduler.endKeyTask = null;
        }
        if (task.state == MIDletProxy.DESTROY_REQUESTED || task.state == MIDletProxy.DESTROYED) {
            terminateTask = null;
            showNextScreen(false);
        } else if (screenLevel < LEVEL_END_QUESTION) {
            show(LEVEL_END_QUESTION, I18N.getString(431), I18N.getString(432, task.getDisplayName()));
        }
    }

    /** The answer to the end question. */
    public void answerTerminate(boolean yes) {
        synchronized (Scheduler.amsLock) {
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
            Scheduler.amsLock.notifyAll();
            showNextScreen(false);
        }
    }

    /** The next pending screen, else the task list (showList) or the task manager pauses. */
    void showNextScreen(boolean showList) {
        setLevel(LEVEL_NONE);
        if (terminateTask != null) {
            askTerminate(terminateTask);
        } else if (Scheduler.pendingInstallUrl != null) {
            startInstall(Scheduler.pendingInstallUrl, installNotify, 1, null, null);
        } else if (terminateNotice) {
            showTerminateNotice();
        } else if (currentAlert != null) {
            show(LEVEL_ALERT, null, String.valueOf(currentAlert));
        } else if (alertQueue.size() > 0) {
            showAlert(alertQueue.elementAt(0));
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

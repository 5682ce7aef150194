package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.i18n.TextIds;
import com.mivo.io.FileUtil;
import java.io.IOException;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Gauge;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.ImageItem;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.Spacer;
import javax.microedition.lcdui.StringItem;
import javax.microedition.lcdui.TextField;

/**
 * The user's side of one installation: the installer runs on a thread of this screen's own while
 * a wait screen with a gauge shows; the installer's questions (the suite's details, trust, the
 * target folder, keeping user data, credentials, warnings) become screens, and the install thread
 * waits in waitForUser until commandAction, on the event thread, stores the answer and releases
 * it. After a warning or credentials the install resumes on a new thread.
 */
final class InstallScreen extends InstallListener implements Runnable, CommandListener {
    private final Command abortCommand = AmsCommands.of(222, 4, Command.CANCEL, 1);
    private final Command cancelProgressCommand = AmsCommands.of(222, 4, Command.CANCEL, 1);
    private final Command continueWarningCommand = AmsCommands.of(227, 9, Command.OK, 1);
    private final Command submitCommand = AmsCommands.of(225, 7, Command.SCREEN, 1);
    private final Command stayCommand = AmsCommands.of(232, 14, Command.CANCEL, 1);
    private final Command leaveCommand = AmsCommands.of(231, 13, Command.OK, 1);
    private final Command notNowCommand = AmsCommands.of(232, 14, Command.CANCEL, 1);
    private final Command runCommand = AmsCommands.of(231, 13, Command.OK, 1);
    private final Command startCommand = AmsCommands.of(234, 17, Command.SCREEN, 1);
    private final Command cancelChoiceCommand = AmsCommands.of(233, 15, Command.CANCEL, 1);
    private final Command releaseCommand = AmsCommands.of(235, 18, Command.SCREEN, 10);
    // "OK": the label pair the other screens give their cancel-choice command would read "Cancel".
    private final Command acceptDownloadCommand = AmsCommands.of(227, 9, Command.OK, 1);
    private final Command refuseDownloadCommand = AmsCommands.of(222, 4, Command.CANCEL, 1);
    private final Command refuseCommand = AmsCommands.of(232, 14, Command.CANCEL, 1);
    private final Command acceptCommand = AmsCommands.of(231, 13, Command.OK, 1);
    private final Command trustCommand = AmsCommands.of(227, 9, Command.OK, 1);
    private final Command acknowledgeCommand = AmsCommands.of(227, 9, Command.OK, 1);
    private final Command releaseCancelCommand = AmsCommands.of(222, 4, Command.CANCEL, 1);
    private final Command yesCommand = AmsCommands.of(231, 13, Command.OK, 1);
    private final Command noCommand = AmsCommands.of(232, 14, Command.CANCEL, 1);

    /** An install from a file outside the application database asks its own closing question. */
    static boolean localFileSource;
    /** The command line's install whose outcome the terminal has not heard yet (null: none). */
    private static InstallScreen untold;

    private boolean afterInstallFlag;
    private final Manager manager;
    private final Display display;
    private final Installer installer;
    private final String cancelledText;
    private final String savingText;
    private Form credentialsForm;
    /** What the back key and the end of an alert dispatch for the screen shown now. */
    private Command continueCommand;
    private Command cancelCommand;
    private TextField userField;
    private TextField passwordField;
    private final Gauge gauge;
    private Image compilingImage;
    private Alert infoAlert;
    private final Form waitForm;
    private Form progressForm;
    private Gauge progressGauge;
    private final InstallRequest request;
    private List midletChoice;
    private SelectorNode choiceSuite;
    private boolean waiting;
    private boolean answer;
    /** A MIDlet of the new suite was started: the manager has ended, nothing more is shown. */
    private boolean launched;

    private InstallScreen(Manager manager, Display display, String title, InstallRequest request, boolean update) {
        this.manager = manager;
        this.display = display;
        this.installer = manager.installer;
        this.request = request;
        String waitTitle = I18N.getString(update ? TextIds.UPDATING_SUITE : TextIds.INSTALLING_SUITE, title);
        cancelledText = I18N.getString(update ? TextIds.UPDATE_CANCELLED : TextIds.INSTALL_CANCELLED);
        savingText = I18N.getString(update ? TextIds.SAVING_UPDATE : TextIds.SAVING_SUITE);
        gauge = new Gauge(null, false, 100, 0);
        String url = request.jadUrl == null ? "" : request.jadUrl;
        localFileSource = url.startsWith("file:////") && !url.toLowerCase().startsWith("file:////windows/appdb/");
        String shown = request.fileNameOnly ? url.substring(url.lastIndexOf('/') + 1) : url;
        waitForm = manager.buildWaitForm(waitTitle, shown, gauge);
        waitForm.setCommandListener(this);
    }

    /** Opens the install screens for a request and starts the install thread. */
    static InstallScreen start(Manager manager, Display display, String title, InstallRequest request, boolean update) {
        manager.installing = true;
        InstallScreen screen = new InstallScreen(manager, display, title, request, update);
        // Unattended, nobody answers the installer's questions: it runs without them, as -install
        // does (a warning that needs consent then fails the command).
        request.listener = screen.unattended() ? null : screen;
        // A command's own start fails at the unsigned-suite question nobody can answer; a
        // handed-over install goes to a manager that runs on, and installs without it.
        request.nobodyToAsk = screen.unattended() && !managerShown();
        manager.installScreen = screen;
        if (screen.fromCommandLine()) {
            synchronized (InstallScreen.class) {
                untold = screen;
            }
        }
        screen.show(screen.waitForm, null, manager.cancelCommand);
        new Thread(screen).start();
        return screen;
    }

    private boolean fromCommandLine() {
        return (request.origin & InstallRequest.FROM_COMMAND_LINE) != 0;
    }

    private static boolean managerShown() {
        return Main.getCommandState().manage;
    }

    /**
     * A command line's install (or a second start's) that nobody can see on screen (no window,
     * no script): its questions cannot be answered, so it runs without them and its outcome goes
     * to the terminal.
     */
    private boolean unattended() {
        return fromCommandLine() && CommandOutcome.unattended();
    }

    /** The terminal hears of a command line's install, once: the suite installed, or why not. */
    private void tellOutcome(boolean installed, Throwable failure) {
        synchronized (InstallScreen.class) {
            if (untold != this) {
                return;
            }
            untold = null;
        }
        String address = CommandLineInstall.givenAddress(request.sourceJadUrl, request.jadUrl);
        String reason;
        if (installed) {
            CommandOutcome.done("Installed " + request.suiteName + " (" + CommandExecutor.describe(request.storageName)
                + ")");
            return;
        } else if (failure instanceof InstallException) {
            reason = ((InstallException) failure).getEnglishReason();
        } else if (failure != null) {
            reason = failure.getMessage() != null ? failure.getMessage() : failure.toString();
        } else {
            reason = InstallNotifier.statusText(2);
        }
        if (managerShown()) {
            // The manager's session goes on (its screen says it too): said, not its failure.
            CommandOutcome.reported("cannot install " + address + ": " + reason);
        } else {
            CommandOutcome.failed("cannot install " + address + ": " + reason);
        }
    }

    /**
     * The manager's session has ended (the input script's end, the window closed) while a command
     * line's install still waited for an answer, or ran: nothing tells the terminal otherwise, so
     * it fails with the reason. Before the commit point its temporary files go; after it the next
     * start finishes or undoes the commit from its journal.
     */
    static void sessionEnded() {
        InstallScreen screen;
        synchronized (InstallScreen.class) {
            screen = untold;
        }
        if (screen == null) {
            return;
        }
        InstallRequest r = screen.request;
        boolean committing;
        synchronized (r) {
            committing = r.committed;
            if (!committing) {
                r.cancelRequested = true;  // an install thread still running stops at the commit point
            }
        }
        if (!committing) {
            Installer.cleanupTemp(r);
        }
        screen.tellOutcome(false, new InstallFailure(committing ? "the session ended while the suite was being saved"
            : "the session ended before the installer's questions were answered; nothing was installed"));
    }

    // ---------------------------------------------------------------- showing and waiting

    /** Shows a screen (an alert in front of behind, when given) with the pair of commands it takes. */
    private void show(Displayable screen, Command onContinue, Command onCancel) {
        continueCommand = onContinue;
        cancelCommand = onCancel;
        if (screen instanceof Alert && manager.list != null) {
            display.setCurrent((Alert) screen, manager.list);
        } else {
            display.setCurrent(screen);
        }
    }

    private void showAlertBefore(Alert alert, Displayable behind, Command onContinue, Command onCancel) {
        continueCommand = onContinue;
        cancelCommand = onCancel;
        display.setCurrent(alert, behind);
    }

    private synchronized void waitForUser() {
        if (waiting) {
            return;
        }
        waiting = true;
        try {
            while (waiting) {
                wait();
            }
        } catch (InterruptedException e) {
            waiting = false;
        }
    }

    private synchronized void release() {
        if (waiting) {
            waiting = false;
            notifyAll();
        }
    }

    private void waitUnlessCancelled() {
        if (!installer.isCancelled()) {
            waitForUser();
        }
    }

    // ---------------------------------------------------------------- the install thread

    public void run() {
        boolean installed = false;
        Alert failure = null;
        try {
            show(waitForm, null, manager.cancelCommand);
            installed = installer.run(request);
            if (installed) {
                tellOutcome(true, null);
                boolean runAtOnce = Main.getCommandState().commandType == CommandState.BROWSER_INSTALL_RUN;
                if (runAtOnce || !unattended()) {
                    offerToRun();
                }
            } else if (request.unansweredQuestion != null) {
                Installer.cleanupTemp(request);
                tellOutcome(false, new InstallFailure("nobody can answer the installer's question: \""
                    + request.unansweredQuestion + "\" (-force installs it)"));
            } else if (request.pendingWarning != null && unattended()) {
                // Nobody can answer the warning: the command fails with it, as without the manager.
                Installer.cleanupTemp(request);
                tellOutcome(false, new InstallFailure(CommandLineInstall.consentReason(request.pendingWarning)));
            } else if (request.pendingWarning != null) {
                warn(request.pendingWarning);
                return;
            } else {
                tellOutcome(false, null);
                cancelled();
            }
        } catch (Throwable t) {
            if (installer.isCancelled() || request.cancelRequested) {
                Installer.cleanupTemp(request);
                tellOutcome(false, null);
                cancelled();
            } else {
                failure = failed(t);
                if (failure == null) {
                    return;  // the credentials form, or the discovery of a page
                }
                tellOutcome(false, t);
            }
        }
        finish(installed, failure);
    }

    /** Step 4 of a run: the command-line question, then the list with the new suite selected. */
    private void finish(boolean installed, Alert failure) {
        CommandState state = Main.getCommandState();
        if (launched) {
            return;
        }
        if (unattended() && !managerShown()) {
            manager.installing = false;
            manager.exitSystem();
            return;
        }
        if (state.commandType == CommandState.BROWSER_INSTALL_RUN) {
            return;
        }
        if (!managerShown() && request.pendingWarning == null && fromCommandLine()) {
            askAfterCommandLine(installed, failure);
            waitForUser();
        }
        if (installed) {
            if (!managerShown() && !fromCommandLine()) {
                manager.finish();
            } else {
                SelectorNode folder = request.targetFolder != null ? request.targetFolder : manager.currentFolder;
                manager.showFolder(folder);
                manager.restoreSelection();
                manager.showList();
            }
        }
    }

    /** After an install: remember the new suite, then offer to start it unless forced. */
    private void offerToRun() {
        SelectorNode suite = request.storageName == null ? null : SelectorStream.findSuite(request.storageName);
        if (suite != null) {
            manager.rememberSelection(suite.childCount == 1 ? suite.firstChild : suite);
        }
        CommandState state = Main.getCommandState();
        boolean runAtOnce = state.commandType == CommandState.BROWSER_INSTALL_RUN;
        if (suite == null || (request.force && !runAtOnce)) {
            return;
        }
        if (runAtOnce || AmsEnvironment.request(5, 0, request.storageName) == 1) {
            offer(suite, false);
            return;
        }
        Form notice = new Form(Manager.nameOf(suite));
        notice.append(I18N.getString(TextIds.INSTALLED_START_QUESTION) + "\n\n");
        notice.addCommand(runCommand);
        notice.addCommand(notNowCommand);
        notice.setCommandListener(this);
        choiceSuite = suite;
        show(notice, runCommand, notNowCommand);
        waitForUser();
    }

    /** A suite of one MIDlet starts at once; several give the choice (waited for unless told not to). */
    private void offer(SelectorNode suite, boolean noWait) {
        if (suite.childCount == 1) {
            launch(suite.firstChild);
            return;
        }
        choiceSuite = suite;
        midletChoice = new List(I18N.getString(TextIds.CHOOSE_APPLICATION), List.IMPLICIT);
        for (SelectorNode m = suite.firstChild; m != null; m = m.nextSibling) {
            midletChoice.append(m.displayName, null);
        }
        midletChoice.addCommand(startCommand);
        midletChoice.addCommand(cancelChoiceCommand);
        midletChoice.setCommandListener(this);
        show(midletChoice, startCommand, cancelChoiceCommand);
        if (!noWait) {
            waitForUser();
        }
    }

    private void launch(SelectorNode midlet) {
        launched = true;
        manager.installing = false;
        manager.launchEntry(midlet, 13);
    }

    /** A warning that needs consent: abort, or continue on a new install thread. */
    private void warn(InstallException warning) {
        String name = request.suiteName;
        Alert a = new Alert(I18N.getString(TextIds.WARNING), warning.getLocalizedMessage(name, request.jadUrl, false),
            null, AlertType.WARNING);
        a.setTimeout(Alert.FOREVER);
        a.addCommand(abortCommand);
        a.addCommand(continueWarningCommand);
        a.setCommandListener(this);
        show(a, continueWarningCommand, abortCommand);
    }

    /** Cancelled by the user: said when the manager has been shown, else the manager may end. */
    private void cancelled() {
        if (managerShown()) {
            Alert a = new Alert(I18N.getString(TextIds.CANCELLED_TITLE), cancelledText, null, AlertType.WARNING);
            a.setTimeout(Alert.FOREVER);
            a.setCommandListener(this);
            infoAlert = a;
            show(a, Alert.DISMISS_COMMAND, Alert.DISMISS_COMMAND);
            waitForUser();
        } else if (!fromCommandLine()) {
            manager.finish();
        }
    }

    /**
     * A failure: its text in an ERROR alert (answered null when a screen of its own took over:
     * the credentials form, or the discovery of the page the address turned out to be).
     */
    private Alert failed(Throwable t) {
        String text;
        if (t instanceof InstallException) {
            InstallException e = (InstallException) t;
            int reason = e.reason;
            if (reason == 33) {
                Installer.cleanupTemp(request);
                askCredentials();
                return null;
            }
            if (reason == 61 && FileUtil.availableSpace() < 2L * Math.max(request.jarSize, 0)) {
                e = new InstallException(30, String.valueOf((request.jarSize * 2 + 1023) / 1024));
            }
            if (reason == 37 && "text/html".equals(e.extra1) && fromCommandLine()) {
                Installer.cleanupTemp(request);
                manager.discoverFromPage(request.jadUrl);
                return null;
            }
            text = e.getLocalizedMessage(request.suiteName, request.jadUrl, false);
        } else if (t instanceof IOException) {
            String m = t.getMessage();
            text = I18N.getString(TextIds.NETWORK_ERROR, m != null ? m : t.toString());
        } else {
            System.out.println(t.toString());
            t.printStackTrace();
            text = t.getMessage() != null ? t.getMessage() : I18N.getString(TextIds.UNEXPECTED_ERROR, t.toString());
        }
        Installer.cleanupTemp(request);
        Alert a = new Alert(I18N.getString(TextIds.ERROR), text, null, AlertType.ERROR);
        a.setTimeout(Alert.FOREVER);
        if (managerShown() || !fromCommandLine()) {
            manager.showAlert(a);
        }
        return a;
    }

    /** The question after a command-line install whose manager was never shown: leave or stay. */
    private void askAfterCommandLine(boolean installed, Alert failure) {
        Form f = new Form(I18N.getString(TextIds.QUESTION_TITLE));
        f.append(I18N.getString(localFileSource ? TextIds.DELETE_FILE_RETURN_QUESTION
                : TextIds.RETURN_TO_SOURCE_QUESTION));
        localFileSource = false;
        f.addCommand(leaveCommand);
        f.addCommand(stayCommand);
        f.setCommandListener(this);
        afterInstallFlag = installed;
        if (failure != null) {
            failure.setCommandListener(null);
            showAlertBefore(failure, f, leaveCommand, stayCommand);
        } else {
            show(f, leaveCommand, stayCommand);
        }
    }

    private void askCredentials() {
        if (credentialsForm == null) {
            credentialsForm = new Form(request.suiteName);
            userField = new TextField(I18N.getString(TextIds.USER_NAME), "", 40, TextField.ANY);
            passwordField = new TextField(I18N.getString(TextIds.PASSWORD), "", 40, TextField.PASSWORD);
            credentialsForm.append(userField);
            credentialsForm.append(passwordField);
            credentialsForm.addCommand(abortCommand);
            credentialsForm.addCommand(submitCommand);
            credentialsForm.setCommandListener(this);
        }
        passwordField.setString("");
        show(credentialsForm, submitCommand, abortCommand);
    }

    private void submitCredentials() {
        String user = userField.getString();
        String password = passwordField.getString();
        if (user.length() == 0 || password.length() == 0) {
            Alert a = new Alert(I18N.getString(TextIds.ERROR),
                I18N.getString(user.length() == 0 ? TextIds.ENTER_USER_NAME : TextIds.ENTER_PASSWORD), null,
                AlertType.ERROR);
            a.setTimeout(Manager.messageTimeout);
            display.setCurrent(a, credentialsForm);
            return;
        }
        request.userName = user;
        request.password = password;
        resume();
    }

    /** A new install thread for the same request (after a warning or credentials). */
    private void resume() {
        new Thread(this).start();
    }

    // ---------------------------------------------------------------- the installer's questions

    public void confirmDownload(JadProperties attributes) {
        Form details = manager.details.buildDetailsForm(null, attributes);
        details.addCommand(acceptDownloadCommand);
        details.addCommand(refuseDownloadCommand);
        details.setCommandListener(this);
        show(details, acceptDownloadCommand, refuseDownloadCommand);
        waitUnlessCancelled();
    }

    public void descriptorRead(JadProperties attributes) {
        confirmDownload(attributes);
    }

    private void downloadAccepted() {
        String jar = request.jarUrl == null ? "" : request.jarUrl;
        String name = jar.substring(jar.lastIndexOf('/') + 1);
        int q = name.indexOf('?');
        if (q >= 0) {
            name = name.substring(0, q);
        }
        if (name.startsWith("=")) {
            name = name.substring(1);
        }
        StringItem item = new StringItem(null, name);
        item.setLayout(Item.LAYOUT_LEFT);
        int last = waitForm.size() - 1;
        if (last >= 0 && waitForm.get(last) instanceof StringItem) {
            waitForm.set(last, item);
        } else {
            waitForm.append(item);
        }
        gauge.setValue(0);
        if (request.state == InstallRequest.DESCRIPTOR_CHECKED) {
            Form info = new Form(I18N.getString(TextIds.NO_PICTURE));
            info.append("\n" + I18N.getString(TextIds.DOWNLOADING, "") + "\n" + I18N.getString(TextIds.PLEASE_WAIT));
            info.setCommandListener(this);
            show(info, null, manager.cancelCommand);
        } else {
            show(waitForm, null, manager.cancelCommand);
        }
        release();
    }

    public void reviewRequest(InstallRequest r) {
        Alert a;
        if (SelectorStream.domainCode(r.domain) == 0) {
            a = new Alert(I18N.getString(TextIds.UNSIGNED_TITLE), I18N.getString(TextIds.UNSIGNED_INSTALL_QUESTION,
                    r.suiteName), null, AlertType.WARNING);
            a.addCommand(refuseCommand);
            a.addCommand(acceptCommand);
            a.setTimeout(Alert.FOREVER);
            a.setCommandListener(this);
            show(a, acceptCommand, refuseCommand);
        } else {
            a = new Alert(I18N.getString(TextIds.TRUSTED_TITLE),
                I18N.getString(TextIds.TRUSTED_SIGNER_QUESTION, new String[] {r.suiteName, r.authorisingRoot}),
                null, null);
            a.addCommand(trustCommand);
            a.setTimeout(Alert.FOREVER);
            a.setCommandListener(this);
            show(a, trustCommand, trustCommand);
        }
        waitUnlessCancelled();
    }

    public SelectorNode chooseFolder() {
        return manager.folders.chooseFolder();
    }

    public boolean keepUserData() {
        Alert a = new Alert(I18N.getString(TextIds.QUESTION_TITLE), I18N.getString(TextIds.KEEP_DATA_QUESTION), null,
                AlertType.CONFIRMATION);
        a.setTimeout(Alert.FOREVER);
        a.addCommand(yesCommand);
        a.addCommand(noCommand);
        a.setCommandListener(this);
        show(a, yesCommand, noCommand);
        waitForUser();
        return answer;
    }

    public void showInfo(String text, int timeout) {
        Alert a = new Alert(I18N.getString(TextIds.INFORMATION), text, null, AlertType.INFO);
        a.setCommandListener(this);
        infoAlert = a;
        if (timeout > 0) {
            a.setTimeout(timeout);
            show(a, Alert.DISMISS_COMMAND, Alert.DISMISS_COMMAND);
        } else {
            a.setTimeout(Alert.FOREVER);
            a.addCommand(acknowledgeCommand);
            show(a, acknowledgeCommand, acknowledgeCommand);
        }
        waitUnlessCancelled();
    }

    public synchronized void installCancelled() {
        Form f = new Form(I18N.getString(TextIds.NO_PICTURE));
        f.append("\n" + I18N.getString(TextIds.CANCELLING));
        f.append("\n" + I18N.getString(TextIds.PLEASE_WAIT));
        show(f, null, null);
        release();
    }

    /** The back key while an install runs: an alert's continue command, else the screen's cancel. */
    public void handleBack() {
        Displayable shown = display.getCurrent();
        Command c = shown instanceof Alert ? continueCommand : cancelCommand;
        if (shown instanceof Alert) {
            continueCommand = null;
        } else {
            cancelCommand = null;
        }
        if (c != null && shown != null) {
            commandAction(c, shown);
        }
    }

    public boolean progress(int value) {
        Gauge g = progressForm != null && display.getCurrent() == progressForm ? progressGauge : gauge;
        if (value == -1) {
            g.setMaxValue(Gauge.INDEFINITE);
            g.setValue(Gauge.CONTINUOUS_RUNNING);
        } else {
            if (g.getMaxValue() != 100) {
                g.setMaxValue(100);
            }
            g.setValue(Math.max(0, Math.min(100, value)));
        }
        return !installer.isCancelled();
    }

    public boolean showMessage(int textId, boolean show) {
        boolean cancellable = !installer.isCancelled();
        showProgress(I18N.getString(textId), show, cancellable);
        return cancellable;
    }

    public void aboutToCommit() {
        showProgress(savingText, false, false);
    }

    /** The progress form: the text, a gauge and the compiling picture when shown, a cancel when allowed. */
    private void showProgress(String text, boolean withText, boolean cancellable) {
        if (progressForm == null) {
            progressForm = new Form(I18N.getString(TextIds.NO_PICTURE));
            progressForm.setCommandListener(this);
            progressGauge = new Gauge("", false, 100, 0);
            progressGauge.setLayout(Item.LAYOUT_LEFT);
            compilingImage = manager.image("_compiling.png");
        } else {
            progressForm.deleteAll();
            progressGauge.setValue(0);
        }
        if (withText) {
            progressForm.append(text);
            progressForm.append(progressGauge);
            progressForm.insert(0, new ImageItem(null, compilingImage, 0x303, null));
        }
        progressForm.insert(0, new Spacer(0, 5));
        if (cancellable) {
            progressForm.addCommand(cancelProgressCommand);
        } else {
            progressForm.removeCommand(cancelProgressCommand);
        }
        show(progressForm, null, cancellable ? cancelProgressCommand : null);
    }

    // ---------------------------------------------------------------- commands

    public void commandAction(Command c, Displayable d) {
        if (d == null) {
            if (c == abortCommand) {
                installer.cancel();
            }
            return;
        }
        if (c == submitCommand) {
            submitCredentials();
        } else if (c == continueWarningCommand) {
            show(waitForm, null, manager.cancelCommand);
            resume();
        } else if (c == abortCommand) {
            if (!managerShown() && fromCommandLine()) {
                askAfterCommandLine(false, null);
            } else {
                manager.showList();
            }
            release();
        } else if (c == cancelProgressCommand || c == manager.cancelCommand || c == refuseCommand) {
            synchronized (this) {
                installer.cancel();
            }
            release();
        } else if (c == acceptDownloadCommand) {
            downloadAccepted();
        } else if (c == refuseDownloadCommand) {
            installer.cancel();
            release();
        } else if (c == Alert.DISMISS_COMMAND) {
            if (d == infoAlert) {
                infoAlert = null;
                release();
            } else if (!managerShown() && fromCommandLine()) {
                release();
            } else {
                manager.showList();
                release();
            }
        } else if (c == leaveCommand || c == stayCommand) {
            if (managerShown()) {
                return;
            }
            if (c == leaveCommand) {
                AmsEnvironment.notifyPlatform(4, 1, null);
                Main.getCommandState().result = 0;
                manager.exitSystem();
                release();
            } else {
                AmsEnvironment.notifyPlatform(4, 2, null);
                if (!afterInstallFlag) {
                    manager.showList();
                }
                release();
            }
        } else if (c == runCommand) {
            offer(choiceSuite, true);
            release();
        } else if (c == cancelChoiceCommand || c == notNowCommand) {
            release();
        } else if (d == midletChoice && (c == List.SELECT_COMMAND || c == startCommand)) {
            int i = midletChoice.getSelectedIndex();
            release();
            if (i >= 0) {
                launch(SelectorStream.childAt(choiceSuite, i + 1));
            }
        } else if (c == releaseCommand) {
            release();
        } else if (c == acceptCommand || c == trustCommand) {
            show(waitForm, null, manager.cancelCommand);
            release();
        } else if (c == acknowledgeCommand || c == releaseCancelCommand) {
            release();
        } else if (c == yesCommand || c == noCommand) {
            answer = c == yesCommand;
            release();
        } else {
            manager.commandAction(c, d);
        }
    }
}

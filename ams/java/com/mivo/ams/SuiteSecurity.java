package com.mivo.ams;

import javax.microedition.lcdui.Display;

import com.mivo.i18n.I18N;
import com.mivo.security.SuiteContext;
import com.mivo.security.SuitePermissions;
import com.mivo.security.SuiteRecord;

/**
 * The scheduled suite as the security policy sees it (installed with PermissionCheck.setSuite
 * for the length of a schedule): its permissions (none for the manager's own suite), its name in
 * questions, and the questions themselves, shown as a PermissionPrompt on the asking MIDlet's
 * Display (the foreground one when the asking thread belongs to no MIDlet; the task manager's
 * screens take it in turn with theirs).
 */
final class SuiteSecurity implements SuiteContext {
    private final MIDletSuite suite;

    SuiteSecurity(MIDletSuite suite) {
        this.suite = suite;
    }

    public SuitePermissions getPermissions() {
        return Scheduler.isManagerStorageName(suite.storageName) ? null : suite.getPermissions();
    }

    public boolean isSigned() {
        return suite.isSigned();
    }

    /**
     * The name the user knows the suite by: an installed suite's name in the list; a suite run
     * without installing (-midlet) by its MIDlet-Name, else its MIDlet's class, since a question
     * naming no application gives the user nothing to decide by.
     */
    public String getDisplayName() {
        if (suite instanceof InstalledSuite) {
            return ((InstalledSuite) suite).node.displayName;
        }
        String name = suite.getProperty("MIDlet-Name");
        if (name != null && name.trim().length() > 0) {
            return name.trim();
        }
        name = suite.getMIDletClassName();
        return name != null ? name : I18N.getString(com.mivo.i18n.TextIds.UNKNOWN_APPLICATION);
    }

    public String getSigner() {
        return "";
    }

    public int askUser(int level, String question, SuitePermissions permissions, int group) {
        return ask(level, question, group);
    }

    /**
     * Shows the question on the asking MIDlet's Display (the foreground one when the asking
     * thread belongs to no MIDlet) and waits for the answer: a mode 0..5, or -1 when it cannot
     * be asked (no screen, the VM stopping, the question failing).
     */
    static int ask(int level, String question, int group) {
        Object display = askingDisplay();
        if (!(display instanceof Display)) {
            com.mivo.util.Log.line("Permission question without a screen, denied: " + question);
            return -1;
        }
        PermissionPrompt prompt = new PermissionPrompt(level, question, group);
        TaskManager[] asked = new TaskManager[1];
        int place = Scheduler.beginPermissionPrompt(prompt, display, asked);
        if (place == Scheduler.PROMPT_DENIED) {
            com.mivo.util.Log.line("Permission question while the MIDlet ends, denied: " + question);
            return -1;
        }
        TaskManager manager = asked[0];
        int answer;
        try {
            if (place == Scheduler.PROMPT_ON_MANAGER) {
                // The task manager's screen: it decides what follows the answer.
                manager.showPermissionPrompt(prompt);
            } else {
                prompt.show((Display) display);
            }
            answer = prompt.waitForAnswer();
        } catch (RuntimeException e) {
            // A question that cannot be shown is a denial, never a guarded operation let through.
            com.mivo.util.Log.line("Permission question failed, denied: " + e);
            answer = -1;
            try {
                // Ended, so that the task manager goes on past it.
                prompt.dismiss();
            } catch (RuntimeException again) {
                // denied all the same
            }
        }
        Scheduler.endPermissionPrompt(prompt);
        return answer;
    }

    private static Object askingDisplay() {
        MIDletMap map = MIDletMap.current();
        if (map != null && map != MIDletMap.amsMap() && map.display != null) {
            return map.display;
        }
        MIDletProxy task = Scheduler.foregroundTask();
        return task == null ? null : task.getDisplay();
    }

    public void setGroupLevel(int group, int mode) {
        suite.setGroupLevel(group, mode);
    }
}

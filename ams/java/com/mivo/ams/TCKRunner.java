package com.mivo.ams;

import com.mivo.io.FileUtil;
import com.mivo.util.UnsyncVector;
import java.io.IOException;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.StringItem;
import javax.microedition.lcdui.TextField;
import javax.microedition.midlet.MIDlet;

/**
 * Drives a compatibility test run: installs the suite a test server hands out at its descriptor
 * address, has the next VM life run it (or, in loop mode, removes it after two seconds) and
 * starts over, until three installs in a row fail to reach the server. The address and the
 * protection domain survive restarts in the command state and in the settings file.
 *
 * The run writes one console line per step ("TCK Runner: ..."), so a log shows what ran.
 */
public final class TCKRunner extends MIDlet implements Runnable, CommandListener, SystemMidlet {
    /** The default test server: the device's loopback interface. */
    static final String DEFAULT_URL = "http://127.0.0.1:8000/test/getNextApp.jad";
    static final int ATTEMPTS = 3;
    static final int PAUSE_MS = 2000;

    private String url;
    private String domain;
    private final UnsyncVector domains = new UnsyncVector(10, 0);
    private final UnsyncVector urls = new UnsyncVector(10, 0);
    private final Command startCommand = new Command("Start", Command.SCREEN, 1);
    private final Command setUrlCommand = new Command("Set url", Command.SCREEN, 3);
    private final Command okCommand = new Command("OK", Command.OK, 1);
    private final Command setDomainCommand = new Command("Set domain", Command.SCREEN, 2);
    private final Command cancelCommand = new Command("Cancel", Command.CANCEL, 10);
    private final Command newCommand = new Command("New", Command.SCREEN, 5);
    private final Command clearCommand = new Command("Clear", Command.SCREEN, 4);
    private final Command removeCommand = new Command("Remove TCK Runner From Menu", Command.SCREEN, 100);
    private List domainChooser;
    private List urlChooser;
    private Form addDomainForm;
    private Form addUrlForm;
    private TextField entryField;
    private Form settings;
    private final boolean fromCommandLine;

    public TCKRunner() {
        CommandState state = Main.getCommandState();
        String property = System.getProperty("TCKRunnerMIDP.URL");
        domain = state.domain;
        String prompt = System.getProperty("TCKRunnerMIDP.promptForDomain");
        if (prompt != null) {
            domains.removeAllElements();
            String[] parts = split(prompt);
            for (int i = 0; i < parts.length; i++) {
                domains.addElement(parts[i]);
            }
        }
        fromCommandLine = state.tckRunner != null;
        if (fromCommandLine) {
            url = state.tckRunner;
            return;
        }
        if (property == null) {
            url = DEFAULT_URL;
            urls.addElement(url);
            if (domain == null && domains.size() > 0) {
                domain = (String) domains.elementAt(0);
            }
            return;
        }
        String[] entries = split(property);
        for (int i = entries.length - 1; i >= 0; i--) {
            int at = entries[i].indexOf('@', 1);
            if (at > 0) {
                domains.addElement(entries[i].substring(at + 1));
                urls.addElement(entries[i].substring(0, at));
            } else {
                urls.addElement(entries[i]);
            }
        }
        if (domain == null && domains.size() > 0) {
            domain = (String) domains.elementAt(domains.size() - 1);
        }
        url = (String) urls.elementAt(urls.size() - 1);
    }

    /** The parts of a ','-separated list, trimmed, empty ones dropped. */
    static String[] split(String text) {
        UnsyncVector parts = new UnsyncVector(10, 0);
        int start = 0;
        while (start <= text.length()) {
            int comma = text.indexOf(',', start);
            int end = comma < 0 ? text.length() : comma;
            String part = text.substring(start, end).trim();
            if (part.length() > 0) {
                parts.addElement(part);
            }
            start = end + 1;
        }
        String[] out = new String[parts.size()];
        parts.copyInto(out);
        return out;
    }

    /** Starts the runner as a MIDlet of the running schedule (the manager then ends itself). */
    static TCKRunner start() {
        CommandState state = Main.getCommandState();
        state.allowSpawn = true;
        MIDletMap previous = MIDletMap.current();
        try {
            MIDletMap.setCurrent(new MIDletMap(true));
            DisplayPort.get().createDisplay("com.mivo.ams.TCKRunner");
            return new TCKRunner();
        } finally {
            MIDletMap.setCurrent(previous);
            state.allowSpawn = false;
        }
    }

    // ---------------------------------------------------------------- life cycle

    protected void startApp() {
        if (!fromCommandLine && (System.getProperty("TCKRunnerMIDP.prompt") != null
                || System.getProperty("TCKRunnerMIDP.promptForDomain") != null)) {
            readSettings();
            showSettings();
        } else {
            new Thread(this).start();
        }
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    private Display display() {
        return Display.getDisplay(this);
    }

    // ---------------------------------------------------------------- the test loop

    public void run() {
        CommandState state = Main.getCommandState();
        state.tckRunner = url;
        state.domain = domain;
        Form f = new Form("TCK Runner");
        f.append(new StringItem("Url:", url));
        f.append(new StringItem("Domain:", domain == null ? "" : domain));
        display().setCurrent(f);
        boolean loop = System.getProperty("TCKRunnerMIDP.loop") != null;
        while (true) {
            InstallRequest installed = installCycle(state);
            if (installed == null) {
                return;  // the runner has ended
            }
            if (!loop) {
                runNext(state, installed);
                return;
            }
            pause();
            try {
                SuiteCommit.removeSuite(installed.storageName);
                say("removed " + installed.storageName);
            } catch (Exception e) {
                say("cannot remove " + installed.storageName + ": " + e);
                end(state, CommandState.NONE);
                return;
            }
        }
    }

    /**
     * Installs the next suite: up to three attempts while the server cannot be reached; the
     * request once installed, else null (the runner has ended with the next command set).
     */
    private InstallRequest installCycle(CommandState state) {
        int failures = 0;
        do {
            InstallRequest r = new InstallRequest(url, true, InstallRequest.FROM_TCK);
            try {
                if (Installer.getInstance().run(r)) {
                    say("installed " + r.storageName + " " + r.suiteName);
                    return r;
                }
                say("not installed: " + r.suiteName);
            } catch (InstallException e) {
                Installer.cleanupTemp(r);
                say("install failed: " + e.getEnglishReason());
                if (e.reason == 1 || e.reason == 2 || e.reason == 40) {
                    failures++;
                }
            } catch (Exception e) {
                Installer.cleanupTemp(r);
                say("install failed: " + e);
                failures = 0;
            } catch (Error e) {
                Installer.cleanupTemp(r);
                say("install failed: " + e);
                end(state, CommandState.NONE);
                return null;
            }
            pause();
        } while (failures >= 1 && failures < ATTEMPTS);
        if (failures >= ATTEMPTS) {
            say("finished");
            end(state, CommandState.NONE);
        } else {
            end(state, CommandState.MANAGE);
        }
        return null;
    }

    /** The next VM life runs the installed suite once (it is removed after it). */
    private void runNext(CommandState state, InstallRequest r) {
        AmsEnvironment.notifyPlatform(14, 19, new Object[] {r.storageName, new Integer(1)});
        state.nextCommand = CommandState.RUN;
        state.storageName = r.storageName;
        // The first MIDlet runs: a MIDlet is not found by its suite's name.
        state.midletName = null;
        state.midletNumber = 0;
        state.midletClassName = null;
        state.transientSuite = true;
        if (System.getProperty("TCKRunnerMIDP.single") != null) {
            state.manage = false;
        }
        notifyDestroyed();
    }

    private void end(CommandState state, int next) {
        state.nextCommand = next;
        notifyDestroyed();
    }

    private static void pause() {
        try {
            Thread.sleep(PAUSE_MS);
        } catch (InterruptedException e) {
            // go on
        }
    }

    private static void say(String text) {
        System.out.println("TCK Runner: " + text);
    }

    // ---------------------------------------------------------------- settings

    private String settingsPath() {
        String name = System.getProperty("TCKRunnerMIDP.filename");
        return FileUtil.absolutePath(name != null ? name : "tckrunner.txt");
    }

    /** Adds the settings file's addresses and domains to the choices; a missing file adds nothing. */
    void readSettings() {
        String path = settingsPath();
        if (!FileUtil.exists(path)) {
            return;
        }
        try {
            String text = new String(NameValueProperties.readAll(path));
            String[] lines = splitLines(text);
            for (int i = 0; i < lines.length; i++) {
                String line = lines[i];
                if (line.startsWith("domains:")) {
                    String[] names = split(line.substring(8));
                    for (int j = names.length - 1; j >= 0; j--) {
                        if (!domains.contains(names[j])) {
                            domains.addElement(names[j]);
                        }
                    }
                } else if (line.length() > 0 && !line.startsWith("#")) {
                    urls.addElement(line);
                }
            }
        } catch (IOException e) {
            // what was read stays
        }
    }

    private static String[] splitLines(String text) {
        UnsyncVector lines = new UnsyncVector(10, 0);
        int start = 0;
        while (start <= text.length()) {
            int nl = text.indexOf('\n', start);
            int end = nl < 0 ? text.length() : nl;
            lines.addElement(text.substring(start, end).trim());
            start = end + 1;
        }
        String[] out = new String[lines.size()];
        lines.copyInto(out);
        return out;
    }

    /** Writes the choices: one address a line, then "domains:" and each domain followed by ','. */
    void writeSettings() {
        StringBuffer text = new StringBuffer();
        for (int i = 0; i < urls.size(); i++) {
            text.append(urls.elementAt(i)).append('\n');
        }
        if (domains.size() > 0) {
            text.append("domains:");
            for (int i = 0; i < domains.size(); i++) {
                text.append(domains.elementAt(i)).append(',');
            }
        }
        String path = settingsPath();
        try {
            // Written or not, the settings stay in memory.
            NameValueProperties.writeAll(path, text.toString().getBytes());
        } catch (IOException e) {
            say("cannot write " + path + ": " + e.getMessage());
        }
    }

    private void showSettings() {
        Form f = new Form("TCK Runner");
        f.append(new StringItem("Url:", url));
        f.append(new StringItem("Domain:", domain == null ? "" : domain));
        f.addCommand(setUrlCommand);
        f.addCommand(setDomainCommand);
        f.addCommand(startCommand);
        f.addCommand(removeCommand);
        f.setCommandListener(this);
        settings = f;
        display().setCurrent(f);
    }

    private List chooser(String title, UnsyncVector entries) {
        List l = new List(title, List.IMPLICIT);
        for (int i = 0; i < entries.size(); i++) {
            l.append((String) entries.elementAt(i), null);
        }
        l.addCommand(okCommand);
        l.addCommand(cancelCommand);
        l.addCommand(newCommand);
        l.setCommandListener(this);
        display().setCurrent(l);
        return l;
    }

    private Form entryForm(String title, String text) {
        Form f = new Form(title);
        entryField = new TextField("", text, 256, TextField.ANY);
        f.append(entryField);
        f.addCommand(okCommand);
        f.addCommand(clearCommand);
        f.setCommandListener(this);
        display().setCurrent(f);
        return f;
    }

    public void commandAction(Command c, Displayable d) {
        if (c == setUrlCommand) {
            urlChooser = chooser("Choose url:", urls);
        } else if (c == setDomainCommand) {
            domainChooser = chooser("Choose domain:", domains);
        } else if (c == newCommand) {
            if (d == urlChooser) {
                addUrlForm = entryForm("Add url:", "http://:8000/test/getNextApp.jad");
            } else {
                addDomainForm = entryForm("Add domain:", "");
            }
        } else if (c == clearCommand) {
            entryField.setString("");
        } else if (c == okCommand || c == List.SELECT_COMMAND) {
            chosen(d);
        } else if (c == cancelCommand) {
            closeChoosers();
            showSettings();
        } else if (c == removeCommand) {
            SelectorStream.setTckRunnerEnabled(false);
            try {
                SelectorStream.save(SelectorStream.getFirstRoot());
            } catch (IOException e) {
                say("cannot save the suite database: " + e.getMessage());
            }
            Alert a = new Alert("Disabled", "TCK Runner disabled", null, AlertType.INFO);
            display().setCurrent(a, settings);
        } else if (c == startCommand) {
            new Thread(this).start();
        }
    }

    private void chosen(Displayable d) {
        if (d == urlChooser && urlChooser.getSelectedIndex() >= 0) {
            url = urlChooser.getString(urlChooser.getSelectedIndex());
        } else if (d == domainChooser && domainChooser.getSelectedIndex() >= 0) {
            domain = domainChooser.getString(domainChooser.getSelectedIndex());
        } else if (d == addUrlForm || d == addDomainForm) {
            String text = entryField.getString().trim();
            UnsyncVector into = d == addUrlForm ? urls : domains;
            if (text.length() > 0 && !into.contains(text)) {
                into.addElement(text);
            }
            if (d == addUrlForm) {
                url = text.length() > 0 ? text : url;
            } else {
                domain = text.length() > 0 ? text : domain;
            }
            writeSettings();
        }
        closeChoosers();
        showSettings();
    }

    private void closeChoosers() {
        urlChooser = null;
        domainChooser = null;
        addUrlForm = null;
        addDomainForm = null;
    }
}

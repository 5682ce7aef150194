package com.mivo.ams;

import java.io.IOException;

/**
 * Installs for the command line ("-install", "-installrun"): a request from the command state,
 * run once; a warning that needs consent fails the command with its text (the user answers
 * with -force). A plain absolute path is taken as the local address "file:///" + path. A failure
 * names the address the user gave.
 */
final class CommandLineInstall extends CommandInstaller {
    public String install(CommandState state) throws InstallFailure {
        String url = Url.installAddress(state.installUrl);
        InstallRequest r = new InstallRequest(url, state.force, InstallRequest.FROM_COMMAND_LINE);
        r.hidden = state.hidden;
        r.measureMemory = state.memInstall;
        r.userName = state.userName;
        r.password = state.password;
        r.jarUrl = state.jarUrl;
        r.sourceJadUrl = state.sourceJadUrl;
        Installer installer = Installer.getInstance();
        try {
            if (!installer.run(r)) {
                Installer.cleanupTemp(r);
                throw failure(state, r.pendingWarning != null ? consentReason(r.pendingWarning)
                    : InstallNotifier.statusText(2));
            }
            return r.newSuite.storageName;
        } catch (InstallException e) {
            Installer.cleanupTemp(r);
            throw failure(state, e.getEnglishReason());
        } catch (IOException e) {
            Installer.cleanupTemp(r);
            throw failure(state, e.toString());
        } catch (RuntimeException e) {
            // Whatever a step let escape, the install failed and the user hears why.
            Installer.cleanupTemp(r);
            throw failure(state, e.toString());
        } catch (Error e) {
            Installer.cleanupTemp(r);
            throw failure(state, e.toString());
        }
    }

    private static InstallFailure failure(CommandState state, String reason) {
        return new InstallFailure("cannot install " + givenAddress(state.sourceJadUrl, state.installUrl) + ": "
            + reason);
    }

    /** A warning that needs the user's consent, as a command's reason to fail. */
    static String consentReason(InstallException warning) {
        String detail = warning.extra1 == null ? "" : warning.extra1.trim().replace('\n', ',');
        switch (warning.reason) {
        case 44:
            // The suite's own question: -force does not answer it, only the user at the screen.
            return "the suite asks the user to confirm its installation: \"" + detail
                + "\" (install it through the manager's screens: -ginstall with --window)";
        case 60:
            return "the suite asks for permissions that need the user's consent (" + withSpaces(detail)
                + ") (-force installs it)";
        default:
            return warning.getEnglishReason() + " (-force installs it)";
        }
    }

    /** "a,b" as "a, b". */
    private static String withSpaces(String list) {
        StringBuffer out = new StringBuffer();
        for (int i = 0; i < list.length(); i++) {
            char c = list.charAt(i);
            out.append(c);
            if (c == ',') {
                out.append(' ');
            }
        }
        return out.toString();
    }

    /**
     * The address as the user gave it: a host file the launcher copied into the device root for
     * the installer is named by its own path (source, the address the suite records).
     */
    static String givenAddress(String source, String address) {
        if (source == null) {
            return address;
        }
        return source.startsWith("file:///") ? source.substring(7) : source;
    }
}

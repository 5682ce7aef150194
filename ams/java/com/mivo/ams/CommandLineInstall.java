package com.mivo.ams;

import java.io.IOException;

/**
 * Installs for the command line ("-install", "-installrun"): a request from the command state,
 * run once; a warning that needs consent fails the command with its text (the user answers
 * with -force). A plain absolute path is taken as the local address "file:///" + path.
 */
final class CommandLineInstall extends CommandInstaller {
    public String install(CommandState state) throws InstallFailure {
        String url = state.installUrl;
        if (url != null && url.startsWith("/")) {
            url = "file:///" + url;
        }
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
                throw new InstallFailure(r.pendingWarning != null ? r.pendingWarning.getEnglishReason()
                    : InstallNotifier.statusText(2));
            }
            return r.newSuite.storageName;
        } catch (InstallException e) {
            Installer.cleanupTemp(r);
            throw new InstallFailure(e.getEnglishReason());
        } catch (IOException e) {
            Installer.cleanupTemp(r);
            throw new InstallFailure(e.toString());
        } catch (RuntimeException e) {
            // Whatever a step let escape, the install failed and the user hears why.
            Installer.cleanupTemp(r);
            throw new InstallFailure(e.toString());
        } catch (Error e) {
            Installer.cleanupTemp(r);
            throw new InstallFailure(e.toString());
        }
    }
}

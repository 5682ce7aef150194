package com.mivo.ams;

/**
 * The installer as the command line uses it: installs a suite from an address and answers its
 * storage name, or fails with the reason. The installer registers itself (register); a build
 * without one refuses command-line installations with that reason.
 */
public abstract class CommandInstaller {
    private static CommandInstaller installer;

    public static synchronized void register(CommandInstaller i) {
        installer = i;
    }

    static synchronized CommandInstaller get() {
        return installer;
    }

    /** Installs; answers the new suite's storage name. */
    public abstract String install(CommandState state) throws InstallFailure;
}

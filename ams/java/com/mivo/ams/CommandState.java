package com.mivo.ams;

/**
 * The command of one VM run and what it hands to the next run (Main saves it through the host's
 * hand-over buffer at the end of a run and the next run restores it; see CommandStateFile).
 */
public final class CommandState {
    public static final int NONE = 1;
    public static final int LIST = 2;
    public static final int LIST_STORAGE_NAMES = 3;
    public static final int RENAME = 4;
    public static final int INSTALL = 5;
    public static final int REMOVE = 6;
    public static final int SELECT = 7;
    public static final int INSTALL_RUN = 8;
    public static final int BROWSER_INSTALL = 9;
    public static final int LOCAL_INSTALL = 10;
    public static final int PREINSTALL = 11;
    public static final int MANAGE = 12;
    public static final int RUN = 13;
    public static final int RUN_CLASS = 14;
    public static final int CHOOSE = 15;
    public static final int IDLE = 16;
    public static final int BROWSER_INSTALL_RUN = 19;

    public int result;
    public int commandType = MANAGE;
    public int nextCommand;
    public boolean force;
    public String installUrl;
    public String userName;
    public String password;
    public String sourceJadUrl;
    public boolean hidden;
    public String storageName;
    public boolean transientSuite;
    public boolean cycle;
    public String descriptorFile;
    public String midletName;
    public int midletNumber;
    public String midletClassName;
    public boolean splashShown;
    public boolean viewPreinstalled;
    public boolean splashToggle;
    public boolean manage;
    public String jarUrl;
    public String preinstallFolder;
    public boolean dontDelete;
    public SelectorNode viewFolder;
    public int managerState;
    public String domain;
    public String tckRunner;
    public boolean pushAccepted;
    public boolean pushAcceptedNext;
    public String reservedText;
    public boolean allowSpawn;
    public int reservedNumber;
    public String renameTarget;
    public boolean memInstall;
    public String message;
    public boolean memExec;
}

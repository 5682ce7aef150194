package com.mivo.ams;

import com.mivo.io.FileUtil;

/** One installation: where it comes from, what the installer learnt so far, and its state. */
public class InstallRequest {
    /** Who asked: these values say so (the command line, discovery, local, ...). */
    public static final int FROM_COMMAND_LINE = 1;
    public static final int FROM_PAGE = 2;
    public static final int FROM_LOCAL_SCREEN = 4;
    public static final int FROM_UPDATE = 8;
    public static final int FROM_PREINSTALL = 16;
    public static final int FROM_TCK = 32;
    /** The installer itself sends no status report. */
    public static final int NO_REPORT = 256;
    public static final int FROM_PLATFORM = 2048;

    /** The state after the last one: installed. */
    public static final int DONE = 25;
    public static final int CANCELLED = -1;
    /** The fixed name of the download target in the base directory. */
    static final String TEMP_NAME = "t.p";

    public int origin;
    public String sourceJadUrl;
    public int state;
    public boolean cancelRequested;
    public boolean committed;
    public InstallException pendingWarning;
    public String jadUrl;
    public String previousJadUrl;
    public String jarUrl;
    public boolean force;
    public byte[] descriptorBytes;
    public String descriptorEncoding;
    public JadProperties attributes;
    public String userName;
    public String password;
    public String suiteName;
    public String storageName;
    /** The signer's path as the certificate code built it, and what it found. */
    public Object signerCertificate;
    public String signerSubject;
    public String signerIssuer;
    public String signerSerial;
    public String authorisingRoot;
    public String rootKeyHash;
    public String rootCertHash;
    public String signingInfo;
    public boolean signed;
    public String domain;
    public SuitePermissionState permissions;
    public String permissionLevels;
    public String tempFile;
    public boolean archiveOnly;
    public int jarSize;
    public InstallListener listener;
    public SelectorNode existingSuite;
    public PendingReport pendingReport;
    public SelectorNode targetFolder;
    public SelectorNode storageRoot;
    public boolean sameSource;
    public boolean measureMemory;
    public boolean hidden;
    public boolean fileNameOnly;
    public boolean keepOriginalJar;
    public SelectorNode newSuite;
    public String trustSummary;
    public StringBuffer trustText;

    public InstallRequest(String address, boolean force, int origin) {
        this.jadUrl = address;
        this.force = force;
        this.origin = origin;
        this.tempFile = FileUtil.absolutePath(TEMP_NAME);
        this.jarSize = -1;
        if (address != null) {
            int slash = address.lastIndexOf('/');
            suiteName = slash < 0 || slash == address.length() - 1 ? address : address.substring(slash + 1);
        }
    }

    /** The installer offers each round here first; true: the request did the step itself. */
    protected boolean localStep(Installer installer) throws java.io.IOException {
        return false;
    }
}

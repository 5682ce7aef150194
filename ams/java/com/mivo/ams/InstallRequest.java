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

    /**
     * The installer's states, in the order an install visits them (Installer.step runs each; the
     * number is the state's own, kept by the status reports and the tests that stop at one).
     */
    /** Cancelled: the temporary files go and run returns false (state -1). */
    public static final int CANCELLED = -1;
    /** Check the address: a ".jar" makes an archive-only install (state 0). */
    public static final int CHECK_ADDRESS = 0;
    /** Fetch the descriptor (state 1). */
    public static final int FETCH_DESCRIPTOR = 1;
    /** Check the descriptor (state 5). */
    public static final int CHECK_DESCRIPTOR = 5;
    /** The descriptor was checked; nothing to do (state 6). */
    public static final int DESCRIPTOR_CHECKED = 6;
    /** Compare the new descriptor's host with the replaced suite's (state 7). */
    public static final int CHECK_UPDATE_HOST = 7;
    /** The listener confirms the download (state 2). */
    public static final int CONFIRM_DOWNLOAD = 2;
    /** Choose the folder of the suite database (state 24). */
    public static final int CHOOSE_FOLDER = 24;
    /** Protection domain and certificate chain (state 8). */
    public static final int DECIDE_DOMAIN = 8;
    /** The permissions the descriptor names (state 10). */
    public static final int CHECK_REQUESTED_PERMISSIONS = 10;
    /** The listener reviews the request (state 9). */
    public static final int REVIEW_REQUEST = 9;
    /** Data size and free space (state 11). */
    public static final int CHECK_SPACE = 11;
    /** Nothing; an archive-only install has its archive already (state 12). */
    public static final int SPACE_CHECKED = 12;
    /** An archive-only install: fetch the archive from the address, size unknown (state 3). */
    public static final int FETCH_LONE_ARCHIVE = 3;
    /** An archive-only install: its manifest stands for the descriptor (state 4). */
    public static final int READ_MANIFEST = 4;
    /** Fetch the archive the descriptor names, of the size it gives (state 13). */
    public static final int FETCH_ARCHIVE = 13;
    /** The archive's signature (state 14). */
    public static final int VERIFY_ARCHIVE = 14;
    /** The manifest's checks (state 15). */
    public static final int CHECK_MANIFEST = 15;
    /** The permissions the archive names (state 17). */
    public static final int CHECK_ARCHIVE_PERMISSIONS = 17;
    /** Compile the archive (state 18). */
    public static final int COMPILE = 18;
    /** Move the files into place (state 19). */
    public static final int COMMIT = 19;
    /** The state after the last one: installed (state 25). */
    public static final int DONE = 25;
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
    /**
     * A command's install through the manager's screens that nobody can see (headless, no
     * script): the question those screens would ask about an unsigned suite cannot be answered.
     */
    public boolean nobodyToAsk;
    /** That question, when it stopped the install (it installs nothing). */
    public String unansweredQuestion;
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
    /**
     * Whether the install has reached a server that is not on this machine or its link: every
     * later address of the install (a redirect, the archive a descriptor names) then may not
     * reach this machine or its link, so that a remote server cannot have the installer fetch
     * from local services. The address the user gave may be local, and so may the addresses
     * local servers send the installer to.
     */
    boolean remoteReached;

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

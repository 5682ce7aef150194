package com.mivo.ams;

/** An installation that failed, with the English text of its reason. */
public class InstallFailure extends Exception {
    public InstallFailure(String reason) {
        super(reason);
    }
}

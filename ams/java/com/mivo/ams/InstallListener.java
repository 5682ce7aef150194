package com.mivo.ams;

/**
 * The installer's callbacks to whoever shows an install (screens, the preinstaller). Every
 * operation does nothing by default and answers false or null.
 */
public abstract class InstallListener {
    /** State 19, just before the files are moved into place. */
    public void aboutToCommit() {
    }

    /** State 2: the descriptor was read. */
    public void confirmDownload(JadProperties attributes) {
    }

    public void descriptorRead(JadProperties attributes) {
    }

    /** State 9: the request is about to go on to the archive. */
    public void reviewRequest(InstallRequest request) {
    }

    /** State 19, for an update from another source: keep the suite's record stores? */
    public boolean keepUserData() {
        return false;
    }

    public void showInfo(String text, int timeout) {
    }

    /** State 24: the folder the new suite goes into; null cancels the install. */
    public SelectorNode chooseFolder() {
        return null;
    }

    public void installCancelled() {
    }

    public void handleBack() {
    }

    /** Download and copy progress in percent; the installer ignores the answer. */
    public boolean progress(int percent) {
        return false;
    }

    /** State 18: text 266 before and 267 after compilation. */
    public boolean showMessage(int textId, boolean flag) {
        return false;
    }
}

package com.mivo.io;

/** Told how far a file copy has come (FileUtil.copyFile). */
public interface CopyProgress {
    /** The percentage of the source copied so far, 0 to 100. */
    void copied(int percent);
}

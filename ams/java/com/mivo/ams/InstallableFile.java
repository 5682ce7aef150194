package com.mivo.ams;

import com.mivo.io.FileUtil;

/** A descriptor or archive found on the device for the local install screen. */
final class InstallableFile {
    final String displayName;
    final String leafName;
    final String path;
    final String extension;
    final String dir;
    final boolean isJad;

    InstallableFile(String path) {
        this.path = path;
        leafName = FileUtil.baseName(path);
        extension = FileUtil.extension(path);
        String d = FileUtil.dirName(path);
        dir = d.endsWith("/") ? d : d + "/";
        isJad = extension.equalsIgnoreCase(".jad");
        int dot = leafName.lastIndexOf('.');
        displayName = dot < 0 ? leafName : leafName.substring(0, dot);
    }

    public String toString() {
        return "path=" + path + " displayName=" + displayName + " leafName=" + leafName + " dir=" + dir
            + " isJad=" + isJad;
    }
}

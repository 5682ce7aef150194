package com.mivo.ams;

import com.mivo.zip.ZipArchive;
import java.io.IOException;

/**
 * Why the compiler could not read an archive, in words the user can act on. The compiler's own
 * failure names only a class it could not define; a class entry whose data inflates past the
 * archive's limits (a damaged archive, or one made to exhaust memory) is named here with why.
 */
final class ArchiveDamage {
    private ArchiveDamage() {
    }

    /**
     * "NAME: why" for the first class entry of the archive at the host path that cannot be read
     * whole; null when every one reads (the compilation failed for another reason) or the archive
     * cannot be opened at all.
     */
    static String of(String hostPath) {
        ZipArchive archive = null;
        try {
            archive = ZipArchive.openFile(hostPath);
            return archive.damagedClass();
        } catch (IOException e) {
            return null;
        } finally {
            if (archive != null) {
                archive.close();
            }
        }
    }
}

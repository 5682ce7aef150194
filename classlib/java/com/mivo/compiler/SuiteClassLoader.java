package com.mivo.compiler;

import com.mivo.zip.ZipArchive;
import java.io.IOException;
import java.io.InputStream;

/**
 * The class loader of the running suite. It loads no class by name: every class of a suite is
 * defined when the suite's code is compiled or loaded, so Class.forName asks it only after the
 * class table has no answer. It serves the suite's resources from its JAR.
 *
 * One loader is current per VM life (statics start at zero in every life); the compile driver
 * installs it once the suite's classes are in place.
 */
public final class SuiteClassLoader {
    private static SuiteClassLoader current;

    /** The suite's JAR; null when the suite came from a folder or its JAR could not be opened. */
    private final ZipArchive archive;

    private SuiteClassLoader(ZipArchive archive) {
        this.archive = archive;
    }

    /**
     * Makes a loader over the suite at jarPath the current one, closing the previous loader's
     * archive. A path that is no readable archive (a folder of classes) gives a loader without
     * resources.
     */
    public static void install(String jarPath) {
        ZipArchive opened = null;
        try {
            opened = ZipArchive.openFile(jarPath);
        } catch (IOException e) {
            // No resources: the suite's classes are in place all the same.
        }
        SuiteClassLoader previous = current;
        current = new SuiteClassLoader(opened);
        if (previous != null && previous.archive != null) {
            previous.archive.close();
        }
    }

    /** The loader of the running suite, or null when no suite runs. */
    public static SuiteClassLoader current() {
        return current;
    }

    /** Always ClassNotFoundException (name): no class is defined later by name. */
    public Class loadClass(String name) throws ClassNotFoundException {
        throw new ClassNotFoundException(name);
    }

    /**
     * The JAR entry a resource name stands for, matched with exact case: the name is normalised
     * (backslashes as slashes, repeated slashes as one, "." and ".." resolved, a leading slash
     * dropped). Null for a null name, one that cannot be normalised, a class file (code is never
     * handed out as a resource) and a missing entry; an IOException while reading is printed and
     * gives null.
     */
    public InputStream getResourceAsStream(String name) {
        if (name == null || archive == null) {
            return null;
        }
        String entry = entryName(name);
        if (entry == null) {
            return null;
        }
        try {
            return archive.getInputStream(entry);
        } catch (IOException e) {
            e.printStackTrace();
            return null;
        }
    }

    /** The normalised entry name of a resource name, or null (compiler/suite/resource_name.h). */
    private static native String entryName(String name);
}

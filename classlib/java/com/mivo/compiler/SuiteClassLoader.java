package com.mivo.compiler;

import com.mivo.util.Log;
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
    /** Superclasses and interfaces followed through the suite's own classes, at most. */
    private static final int MOST_LINKS_FOLLOWED = 32;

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
     * Why a class of the suite could not be loaded, where a class its header names is missing:
     * "class not found: NAME (used in CLASS)" for the first superclass or interface, followed
     * through the suite's own classes, that neither the suite nor the system has. Null when there
     * is none (the class failed for another reason) or a class file cannot be read.
     */
    public String missingClassOf(String className) {
        return missingClassOf(className, 0);
    }

    private String missingClassOf(String className, int depth) {
        String[] links = depth < MOST_LINKS_FOLLOWED ? ClassFileLinks.read(classFile(className)) : null;
        if (links == null) {
            return null;
        }
        for (int i = 0; i < links.length; i++) {
            String link = links[i];
            if (link == null) {
                continue;
            }
            if (classFile(link) != null) {
                String why = missingClassOf(link, depth + 1);
                if (why != null) {
                    return why;
                }
            } else if (!systemHas(link)) {
                return "class not found: " + link + " (used in " + className + ")";
            }
        }
        return null;
    }

    /** The bytes of a class's file in the JAR, or null. */
    private byte[] classFile(String className) {
        if (archive == null) {
            return null;
        }
        try {
            String entry = className.replace('.', '/') + ".class";
            return archive.contains(entry) ? archive.readEntryBytes(entry) : null;
        } catch (IOException e) {
            return null;
        }
    }

    /** A class of the system (asked only for names the suite has no file for). */
    private static boolean systemHas(String className) {
        try {
            Class.forName(className);
            return true;
        } catch (ClassNotFoundException e) {
            return false;
        } catch (Error e) {
            return true;  // there, though its initialisation failed
        }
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
            // A damaged entry, or one that inflates past 2^31 bytes: the MIDlet sees no
            // resource; its console is its own, so the reason goes to the developer's log.
            Log.trace(e);
            return null;
        }
    }

    /** The normalised entry name of a resource name, or null (compiler/suite/resource_name.h). */
    private static native String entryName(String name);
}

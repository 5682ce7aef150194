package com.mivo.compiler;

import java.io.IOException;

/**
 * The one entry into compiling a suite on the device. A suite is a JAR, or a folder of class
 * files; its classes are defined, verified and translated against the running image, either
 * straight into the code cache (the suite runs at once) or into a stored image file that a
 * later VM life loads. Afterwards the suite's classes are in Class's table of classes made at
 * run time: Class.forName finds them and newInstance makes their objects.
 *
 * Compilations hold this class's monitor (the compile lock); loading a stored image does not.
 * The compiler's messages ("ZUVU: ", "ZUVU Warning: ") go to System.out.
 */
public final class CompileDriver {
    private static final int IN_MEMORY = 0;
    private static final int TO_FILE = 1;
    /** What the natives answer when nothing went wrong. */
    private static final int SUCCESS = -1;

    private CompileDriver() {
    }

    /**
     * Compiles the suite into memory and activates it. extraName/extraBytes: one more class
     * (dotted name and class-file bytes) compiled with the suite, or null for none.
     */
    public static void compileInMemory(String jarPath, String extraName, byte[] extraBytes)
            throws CompilationException {
        compile(jarPath, IN_MEMORY, null, extraName, extraBytes);
        installSuiteLoader(jarPath);
    }

    /** Compiles the suite into the stored image at imagePath; the file is deleted on failure. */
    public static void compileToFile(String jarPath, String imagePath, String extraName, byte[] extraBytes)
            throws CompilationException {
        if (imagePath == null) {
            throw new NullPointerException();
        }
        compile(jarPath, TO_FILE, imagePath, extraName, extraBytes);
    }

    /** Loads a stored image compiled by compileToFile and never bound to a suite. */
    public static void loadStoredImage(String jarPath, String imagePath) throws CompilationException, IOException {
        loadStoredImage(jarPath, imagePath, null);
    }

    /**
     * Loads a stored image and activates it, once the whole image is checked against the digest
     * sealed into it and, for an installed suite (suiteName not null), against the storage name
     * and the archive at jarPath it was bound to: CompilationException 2 when there is no such
     * file (or a folder, FIFO or device in its place), 3 when it was made for another run-time
     * image or build, or bound to another suite or archive, or is no stored image; IOException
     * when it is truncated or damaged, or the archive cannot be read.
     */
    public static void loadStoredImage(String jarPath, String imagePath, String suiteName)
            throws CompilationException, IOException {
        if (imagePath == null || (suiteName != null && jarPath == null)) {
            throw new NullPointerException();
        }
        int code;
        try {
            code = loadNative(imagePath, jarPath, suiteName);
        } finally {
            printConsole();
        }
        if (code != SUCCESS) {
            throw new CompilationException(code);
        }
        installSuiteLoader(jarPath);
    }

    /**
     * The check of loadStoredImage alone, loading nothing: -1 when the image would load, else
     * the CompilationException code it would give; IOException as loadStoredImage.
     */
    public static int checkStoredImage(String jarPath, String imagePath, String suiteName) throws IOException {
        if (imagePath == null || jarPath == null || suiteName == null) {
            throw new NullPointerException();
        }
        return checkNative(imagePath, jarPath, suiteName);
    }

    /**
     * Binds the stored image that compileToFile wrote to the suite it is installed as: its storage
     * name and its installed archive (which must not change afterwards). IOException when the
     * image is damaged or cannot be rewritten.
     */
    public static void bindStoredImage(String imagePath, String archivePath, String suiteName) throws IOException {
        if (imagePath == null || archivePath == null || suiteName == null) {
            throw new NullPointerException();
        }
        bindNative(imagePath, archivePath, suiteName);
    }

    private static synchronized void compile(String jarPath, int mode, String imagePath, String extraName,
            byte[] extraBytes) throws CompilationException {
        if (jarPath == null) {
            throw new NullPointerException();
        }
        if ((extraName == null) != (extraBytes == null)) {
            throw new IllegalArgumentException();
        }
        int code;
        try {
            code = compileNative(jarPath, mode, imagePath, extraName, extraBytes);
        } finally {
            printConsole();
        }
        if (code != SUCCESS) {
            throw new CompilationException(code);
        }
    }

    /** The compiler's console lines of the last call, in order. */
    private static void printConsole() {
        for (String line = nextConsoleLine(); line != null; line = nextConsoleLine()) {
            System.out.println(line);
        }
    }

    /** The suite's classes are in place: its class loader serves its resources from now on. */
    private static void installSuiteLoader(String jarPath) {
        if (jarPath != null) {
            SuiteClassLoader.install(jarPath);
        }
    }

    /**
     * Writes the JAR of the last compileToFile at copyPath without its compiled classes (deflated
     * entries that compression saves less than threshold percent of are stored): false when no
     * such JAR is kept; IOException when the copy cannot be written. The JAR stays kept until
     * releaseCompiledArchive.
     */
    public static synchronized boolean writeStoredCopy(String copyPath, int threshold) throws IOException {
        if (copyPath == null) {
            throw new NullPointerException();
        }
        return writeCopyNative(copyPath, threshold) == 1;
    }

    /** Lets the JAR kept by the last compileToFile go (its file is closed). */
    public static synchronized void releaseCompiledArchive() {
        releaseArchiveNative();
    }

    private static native int writeCopyNative(String copyPath, int threshold);

    private static native void releaseArchiveNative();

    private static native int compileNative(String jarPath, int mode, String imagePath, String extraName,
            byte[] extraBytes);

    private static native int loadNative(String imagePath, String archivePath, String suiteName);

    private static native int checkNative(String imagePath, String archivePath, String suiteName);

    private static native int bindNative(String imagePath, String archivePath, String suiteName);

    /** Code-cache blocks in use in this VM life: the active suite's (diagnostics and tests). */
    static native int codeBlocksInUse();

    /** Takes the next line the compiler printed, or null when there is none. */
    private static native String nextConsoleLine();
}

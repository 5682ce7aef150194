package com.mivo.compiler;

/** The test's view of the code cache. */
public final class CacheProbe {
    private CacheProbe() {
    }

    public static int blocksInUse() {
        return CompileDriver.codeBlocksInUse();
    }
}

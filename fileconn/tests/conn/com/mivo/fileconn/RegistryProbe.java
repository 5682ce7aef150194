package com.mivo.fileconn;

/** Posts root changes straight into the registry, as the host's root events would. */
public final class RegistryProbe {
    private RegistryProbe() {
    }

    public static void rootChanged(int state, String name, String path) {
        FileSystemRegistryImpl.getInstance().rootChanged(state, name, path);
    }

    public static String nativePathFor(String urlPath) {
        return FileSystemRegistryImpl.getInstance().nativePathFor(urlPath);
    }

    public static boolean filteredOut(String name, String filter) {
        return FileConnectionImpl.isFilteredOut(name, filter);
    }
}

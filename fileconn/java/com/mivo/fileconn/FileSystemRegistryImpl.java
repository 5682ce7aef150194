package com.mivo.fileconn;

import java.util.Enumeration;
import java.util.Vector;

import javax.microedition.io.file.FileSystemListener;

import com.mivo.vm.EventListener;
import com.mivo.vm.EventListenerRegistry;
import com.mivo.vm.NativeEvent;

/**
 * The file-system roots that file URLs may name ("MemoryCard/" and the other virtual roots of
 * the host's file layer), the native folder of each, and the listeners that hear of roots coming
 * and going. The roots are loaded from the host on first use, which also registers the registry
 * for the host's root events (a storage card inserted or removed).
 *
 * Root events arrive on the event registry's thread; lookups from connections run on any Java
 * thread and take the lock of the root-name list; listeners are called without any lock.
 */
public final class FileSystemRegistryImpl implements EventListener {
    /** The id of root events: code 0 added, 1 removed; payload {root name, native path}. */
    static final int EVENT_FILE_ROOT = 201;

    private static final FileSystemRegistryImpl instance = new FileSystemRegistryImpl();

    private final Vector listeners = new Vector(10);
    private final Vector rootNames = new Vector();
    private final Vector nativePaths = new Vector();  // same index as the root's name
    private boolean loaded;

    private FileSystemRegistryImpl() {
    }

    /** The registry, its roots loaded. */
    public static FileSystemRegistryImpl getInstance() {
        instance.load();
        return instance;
    }

    private synchronized void load() {
        if (loaded) {
            return;
        }
        EventListenerRegistry.getInstance().register(EVENT_FILE_ROOT, this);
        int count = loadRoots();
        if (count < 0) {
            EventListenerRegistry.getInstance().unregister(EVENT_FILE_ROOT);
            throw new RuntimeException();
        }
        synchronized (rootNames) {
            for (int i = 0; i < count; i++) {
                String name = rootAt(i, false);
                String path = rootAt(i, true);
                if (name != null && path != null) {
                    rootNames.addElement(name);
                    nativePaths.addElement(path);
                }
            }
        }
        loaded = true;
    }

    /** Stops following root events and lets the host's root table go (at the VM's end). */
    public synchronized void shutdown() {
        if (!loaded) {
            return;
        }
        EventListenerRegistry.getInstance().unregister(EVENT_FILE_ROOT);
        unloadRoots();
        synchronized (rootNames) {
            rootNames.removeAllElements();
            nativePaths.removeAllElements();
        }
        loaded = false;
    }

    /** Adds the listener unless that object is registered already; true when it was added. */
    public boolean addListener(FileSystemListener listener) {
        if (listener == null) {
            throw new NullPointerException();
        }
        synchronized (listeners) {
            if (indexOf(listener) >= 0) {
                return false;
            }
            listeners.addElement(listener);
            return true;
        }
    }

    /** Removes the listener; true when it was registered. */
    public boolean removeListener(FileSystemListener listener) {
        if (listener == null) {
            throw new NullPointerException();
        }
        synchronized (listeners) {
            int i = indexOf(listener);
            if (i < 0) {
                return false;
            }
            listeners.removeElementAt(i);
            return true;
        }
    }

    // Registration is by identity: two listeners that are equal are still two listeners.
    private int indexOf(FileSystemListener listener) {
        for (int i = 0; i < listeners.size(); i++) {
            if (listeners.elementAt(i) == listener) {
                return i;
            }
        }
        return -1;
    }

    /** The root names ("MemoryCard/"), in their order, as they are now. */
    public Enumeration listRoots() {
        synchronized (rootNames) {
            Vector copy = new Vector(rootNames.size());
            for (int i = 0; i < rootNames.size(); i++) {
                copy.addElement(rootNames.elementAt(i));
            }
            return copy.elements();
        }
    }

    /**
     * The native path of a URL path (without its leading '/'): the first root whose name starts
     * urlPath (case-sensitive) gives its native folder followed by the rest of urlPath. A root
     * named without its '/' ("MemoryCard") is that root's folder, also without its '/', as any
     * other folder named without one. No root matches: SecurityException.
     */
    public String nativePathFor(String urlPath) {
        synchronized (rootNames) {
            for (int i = 0; i < rootNames.size(); i++) {
                String name = (String) rootNames.elementAt(i);
                String path = (String) nativePaths.elementAt(i);
                if (urlPath.startsWith(name)) {
                    return path + urlPath.substring(name.length());
                }
                if (name.length() == urlPath.length() + 1 && name.startsWith(urlPath) && name.endsWith("/")
                    && path.endsWith("/")) {
                    return path.substring(0, path.length() - 1);
                }
            }
        }
        throw new SecurityException();
    }

    /** A root event: the table follows it, then every listener hears of it in registration order. */
    public void handleEvent(int id, int code, Object payload, Object extra) {
        if (id != EVENT_FILE_ROOT || !(payload instanceof Object[])) {
            return;
        }
        Object[] items = (Object[]) payload;
        if (items.length < 2 || !(items[0] instanceof String)) {
            return;
        }
        rootChanged(code, (String) items[0], (String) items[1]);
    }

    /** Applies a root change (state 0 added, 1 removed) and tells the listeners. */
    void rootChanged(int state, String name, String path) {
        synchronized (rootNames) {
            int i = rootNames.indexOf(name);
            if (state == FileSystemListener.ROOT_ADDED) {
                if (i >= 0) {
                    nativePaths.setElementAt(path, i);
                } else {
                    rootNames.addElement(name);
                    nativePaths.addElement(path);
                }
            } else if (i >= 0) {
                rootNames.removeElementAt(i);
                nativePaths.removeElementAt(i);
            }
        }
        FileSystemListener[] targets;
        synchronized (listeners) {
            targets = new FileSystemListener[listeners.size()];
            listeners.copyInto(targets);
        }
        for (int i = 0; i < targets.length; i++) {
            try {
                targets[i].rootChanged(state, name);
            } catch (Throwable t) {
                // One listener's failure must not keep the others from hearing of the change.
                com.mivo.util.Log.line("FileSystemListener.rootChanged threw " + t);
            }
        }
    }

    public void handleRequest(NativeEvent event) {
    }

    private static native int loadRoots();

    private static native String rootAt(int index, boolean path);

    private static native void unloadRoots();
}

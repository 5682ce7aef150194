package com.mivo.security.ssl;

import java.util.Vector;

/** An ordered list of cipher suites without duplicates; the enabled list is the ClientHello's order. */
public final class CipherSuiteList {
    public static final int EMPTY = 1;
    public static final int LEVEL5 = 2;
    public static final int LEVEL4 = 3;
    public static final int ALL = 4;

    final Vector suites = new Vector(10);

    CipherSuiteList() {
    }

    /** EMPTY, the supported suites of LEVEL5 or LEVEL4 in preference order, or ALL in table order. */
    public static CipherSuiteList create(int mode) {
        CipherSuiteList list = new CipherSuiteList();
        switch (mode) {
        case EMPTY:
            break;
        case LEVEL5:
            list.copyFrom(CipherSuite.level5);
            list.removeUnsupported();
            break;
        case LEVEL4:
            list.copyFrom(CipherSuite.level4);
            list.removeUnsupported();
            break;
        case ALL:
            list.copyFrom(CipherSuite.all);
            break;
        default:
            throw new IllegalArgumentException("Invalid parameter: " + mode);
        }
        return list;
    }

    private void copyFrom(CipherSuiteList other) {
        synchronized (other) {
            for (int i = 0; i < other.suites.size(); i++) {
                suites.addElement(other.suites.elementAt(i));
            }
        }
    }

    private void removeUnsupported() {
        for (int i = suites.size() - 1; i >= 0; i--) {
            if (!((CipherSuite) suites.elementAt(i)).isSupported()) {
                suites.removeElementAt(i);
            }
        }
    }

    /** Drops the export suites (their 512-bit temporary keys are the downgrade this client refuses). */
    public synchronized void removeExportable() {
        for (int i = suites.size() - 1; i >= 0; i--) {
            if (((CipherSuite) suites.elementAt(i)).isExportable()) {
                suites.removeElementAt(i);
            }
        }
    }

    public synchronized void add(CipherSuite s) {
        if (s != null && !suites.contains(s)) {
            suites.addElement(s);
        }
    }

    public synchronized void insertOrdered(CipherSuite s) {
        if (s == null || suites.contains(s)) {
            return;
        }
        for (int i = 0; i < suites.size(); i++) {
            if (s.goesBefore((CipherSuite) suites.elementAt(i))) {
                suites.insertElementAt(s, i);
                return;
            }
        }
        suites.addElement(s);
    }

    public synchronized boolean contains(CipherSuite s) {
        return s != null && suites.contains(s);
    }

    public synchronized int size() {
        return suites.size();
    }

    public synchronized CipherSuite elementAt(int i) {
        return (CipherSuite) suites.elementAt(i);
    }

    /** The ids as a vector of 2-byte lengths, high byte first. */
    public synchronized void writeTo(RecordOutput out) throws java.io.IOException {
        out.writeUint16(2 * suites.size());
        for (int i = 0; i < suites.size(); i++) {
            out.writeUint16(((CipherSuite) suites.elementAt(i)).id);
        }
    }

    public synchronized String toString(String prefix) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < suites.size(); i++) {
            b.append(prefix).append(suites.elementAt(i)).append('\n');
        }
        return b.toString();
    }

    public String toString() {
        return toString("");
    }
}

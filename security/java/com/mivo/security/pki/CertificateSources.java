package com.mivo.security.pki;

import com.mivo.io.NativeFile;
import com.mivo.util.Log;
import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.EOFException;
import java.io.IOException;
import java.util.Vector;

/**
 * Where trusted certificates and the security files come from: ".cer" files of the certs/
 * folders under the root folder ("File.rootdir", else "/"), then the device's certificate stores,
 * which on this platform are folders of DER files under the root folder ("certstores/Root/",
 * then "certstores/My/", every file in name order); and the files of the security root
 * ("Ams.securityroot", else "File.basedir").
 */
public final class CertificateSources {
    static final String[] CER_FOLDERS = {
        "certs/SIM/WIM/trustedCertificates/", "certs/SIM/DF/trustedCertificates/", "certs/DEVICE/"
    };
    static final int[] CER_SOURCES = {
        TrustedKeyEntry.SOURCE_WIM, TrustedKeyEntry.SOURCE_SIM_DF, TrustedKeyEntry.SOURCE_DEVICE
    };
    static final String[] DEVICE_STORES = { "certstores/Root/", "certstores/My/" };

    private static String securityRoot;

    private CertificateSources() {
    }

    /** The security root, looked up once; used as a prefix. */
    public static synchronized String securityRoot() throws IOException {
        if (securityRoot == null) {
            String root = System.getProperty("Ams.securityroot");
            if (root == null) {
                root = System.getProperty("File.basedir");
            }
            if (root == null) {
                throw new IOException("no Ams.securityroot and no File.basedir found");
            }
            securityRoot = root;
        }
        return securityRoot;
    }

    /** Every source in order, each an entry carrying its bytes. A file that cannot be read is skipped. */
    public static Vector list() {
        String root = System.getProperty("File.rootdir");
        if (root == null) {
            root = "/";
        }
        Vector out = new Vector(10);
        for (int f = 0; f < CER_FOLDERS.length; f++) {
            addFolder(out, root + CER_FOLDERS[f], CER_SOURCES[f], ".cer");
        }
        for (int s = 0; s < DEVICE_STORES.length; s++) {
            addFolder(out, root + DEVICE_STORES[s], TrustedKeyEntry.SOURCE_SIM_DF, null);
        }
        return out;
    }

    private static void addFolder(Vector out, String folder, int source, String suffix) {
        Vector names;
        try {
            names = NativeFile.listDefault(folder);
        } catch (IOException e) {
            return;
        }
        for (int i = 0; i < names.size(); i++) {
            String path = (String) names.elementAt(i);
            if (suffix != null && !path.endsWith(suffix)) {
                continue;
            }
            try {
                out.addElement(new TrustedKeyEntry(readFileBytes(path), source, 0, path));
            } catch (IOException e) {
                Log.line("TrustedKeyStore: cannot read " + path + ": " + e.getMessage());
            }
        }
    }

    public static byte[] readFileBytes(String path) throws IOException {
        NativeFile file;
        try {
            file = NativeFile.open(path, NativeFile.MODE_READ);
        } catch (IOException e) {
            throw new IOException(path + " not found or not readable");
        }
        try {
            byte[] b = new byte[file.length()];
            int got = 0;
            while (got < b.length) {
                int n = file.read(b, got, b.length - got);
                if (n < 0) {
                    throw new IOException(path + " not found or not readable");
                }
                got += n;
            }
            return b;
        } finally {
            file.close();
        }
    }

    /** The records of a writeUTF file in the security root, trimmed, without empty ones and comments; null on failure. */
    public static String[] readRecords(String name) {
        try {
            DataInputStream in = new DataInputStream(new ByteArrayInputStream(readFileBytes(securityRoot() + name)));
            Vector lines = new Vector(16);
            try {
                while (true) {
                    String line = in.readUTF().trim();
                    if (line.length() > 0 && !line.startsWith("#")) {
                        lines.addElement(line);
                    }
                }
            } catch (EOFException end) {
                // The end of the records.
            }
            String[] out = new String[lines.size()];
            lines.copyInto(out);
            return out;
        } catch (IOException e) {
            return null;
        }
    }
}

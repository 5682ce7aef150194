package com.mivo.security.pki;

import com.mivo.io.NativeFile;
import com.mivo.util.Log;
import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.EOFException;
import java.io.IOException;
import java.util.Vector;

/**
 * Where trusted certificates and the security files come from: ".cer" files of the folders under
 * the certificate folder, then the device's certificate stores, which on this platform are
 * folders of DER files under the certificate store folder ("Root/", then "My/", every file in
 * name order); and the files of the security root ("Ams.securityroot", else "File.basedir").
 *
 * The host names both folders (under the root folder: "certs/" and "certstores/") in
 * CERT_FOLDER_PROPERTY and CERT_STORE_FOLDER_PROPERTY, the same folders it closes to file
 * connections, so that no MIDlet can write where trusted roots are read. Without them nothing is
 * read from files: no certificate is trusted that way.
 */
public final class CertificateSources {
    static final String CERT_FOLDER_PROPERTY = "com.mivo.certfolder";
    static final String CERT_STORE_FOLDER_PROPERTY = "com.mivo.certstorefolder";
    static final String[] CER_FOLDERS = { "SIM/WIM/trustedCertificates/", "SIM/DF/trustedCertificates/", "DEVICE/" };
    static final int[] CER_SOURCES = {
        TrustedKeyEntry.SOURCE_WIM, TrustedKeyEntry.SOURCE_SIM_DF, TrustedKeyEntry.SOURCE_DEVICE
    };
    static final String[] DEVICE_STORES = { "Root/", "My/" };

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
        Vector out = new Vector(10);
        String certs = System.getProperty(CERT_FOLDER_PROPERTY);
        for (int f = 0; certs != null && f < CER_FOLDERS.length; f++) {
            addFolder(out, certs + CER_FOLDERS[f], CER_SOURCES[f], ".cer");
        }
        String stores = System.getProperty(CERT_STORE_FOLDER_PROPERTY);
        for (int s = 0; stores != null && s < DEVICE_STORES.length; s++) {
            addFolder(out, stores + DEVICE_STORES[s], TrustedKeyEntry.SOURCE_SIM_DF, null);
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

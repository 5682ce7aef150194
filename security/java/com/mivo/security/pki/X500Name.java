package com.mivo.security.pki;

import com.mivo.security.crypto.ArrayUtil;
import com.mivo.security.crypto.ByteUtil;
import java.io.IOException;
import java.util.Vector;

/**
 * A distinguished name: kept as its DER encoding (the decoded tree is dropped by compact and
 * rebuilt when needed), compared by that encoding, shown as "C=XX;O=Org;CN=Name" with escaped
 * values. Name = SEQUENCE of RDN, RDN = SET of AVA, AVA = SEQUENCE { OID, string }.
 */
public final class X500Name {
    private Asn1Object asn1;
    private byte[] encoded;
    private int hash;

    public X500Name(Asn1Object name) throws IOException {
        hash = -1;
        asn1 = name;
        walk(null);
    }

    public X500Name(byte[] der) throws IOException {
        this(decoded(der));
    }

    private static Asn1Object decoded(byte[] der) throws IOException {
        Asn1Object o = new Asn1Object();
        o.decode(new java.io.ByteArrayInputStream(der), 1, false);
        return o;
    }

    public Asn1Object getAsn1() throws IOException {
        if (asn1 == null) {
            Asn1Object o = new Asn1Object();
            o.decode(new java.io.ByteArrayInputStream(encoded), 0, false);
            asn1 = o;
        }
        return asn1;
    }

    public void compact() {
        getEncoded();
        asn1 = null;
    }

    public byte[] getEncoded() {
        if (encoded == null) {
            encoded = asn1.getEncoded();
        }
        return encoded;
    }

    /** Checks the structure; with a buffer, appends the text form to it. */
    private void walk(StringBuffer text) throws IOException {
        Asn1Object name = getAsn1();
        if (name.tag != 16) {
            throw new IOException("Name must be a sequence");
        }
        boolean first = true;
        for (int r = 0; r < name.getComponentCount(); r++) {
            Asn1Object rdn = name.getComponent(r);
            if (rdn.tag != 17) {
                throw new IOException("RDN must be a set");
            }
            for (int a = 0; a < rdn.getComponentCount(); a++) {
                Asn1Object ava = rdn.getComponent(a);
                if (ava.tag != 16) {
                    throw new IOException("AVA must be a sequence");
                }
                String type = ava.getComponent(0).getOid();
                String value = ava.getComponent(1).getString();
                if (text != null) {
                    if (!first) {
                        text.append(';');
                    }
                    text.append(Asn1Object.nameForOid(type)).append('=').append(escape(value));
                }
                first = false;
            }
        }
    }

    public String toString() {
        StringBuffer text = new StringBuffer();
        try {
            walk(text);
        } catch (IOException e) {
            return "(Invalid name: " + e.toString() + ")";
        }
        return text.toString();
    }

    static String escape(String v) {
        if (v == null || v.length() == 0) {
            return v;
        }
        StringBuffer out = new StringBuffer(v.length() + 8);
        int start = 0;
        int end = v.length();
        if (v.charAt(0) == '#') {
            out.append("\\#");
            start = 1;
        } else {
            while (start < end && v.charAt(start) == ' ') {
                start++;
            }
        }
        while (end > start && v.charAt(end - 1) == ' ') {
            end--;
        }
        for (int i = start; i < end; i++) {
            char c = v.charAt(i);
            if (c < 0x20 || c > 0x7E) {
                String h = Integer.toHexString(c);
                if (h.length() % 2 == 1) {
                    h = "0" + h;
                }
                out.append('\\').append(h.substring(0, 2));
                if (h.length() == 4) {
                    out.append('\\').append(h.substring(2));
                }
            } else if ("\"+,;<=>\\".indexOf(c) >= 0) {
                out.append('\\').append(c);
            } else {
                out.append(c);
            }
        }
        return out.toString();
    }

    /** The first value of the attribute typeOid, or null. */
    public String getAttribute(String typeOid) {
        String[] values = getAttributeValues(typeOid);
        return values.length > 0 ? values[0] : null;
    }

    public String[] getAttributeValues(String typeOid) {
        Vector found = new Vector(2);
        try {
            Asn1Object name = getAsn1();
            for (int r = 0; r < name.getComponentCount(); r++) {
                Asn1Object rdn = name.getComponent(r);
                for (int a = 0; a < rdn.getComponentCount(); a++) {
                    Asn1Object ava = rdn.getComponent(a);
                    if (ava.getComponent(0).getOid().equals(typeOid)) {
                        found.addElement(ava.getComponent(1).getString());
                    }
                }
            }
        } catch (IOException e) {
            // What was found so far.
        }
        String[] out = new String[found.size()];
        found.copyInto(out);
        return out;
    }

    public int hashCode() {
        if (hash == -1) {
            hash = ByteUtil.hash(getEncoded());
        }
        return hash;
    }

    public boolean equals(Object o) {
        if (o == this) {
            return true;
        }
        if (!(o instanceof X500Name) || o.hashCode() != hashCode()) {
            return false;
        }
        return ArrayUtil.equals(getEncoded(), ((X500Name) o).getEncoded());
    }

    /** The characters after the first "CN=" up to the next end character; null without "CN=". */
    public static String extractCommonName(String dnText, char end) {
        if (dnText == null) {
            return null;
        }
        int at = dnText.indexOf("CN=");
        if (at < 0) {
            return null;
        }
        at += 3;
        int stop = dnText.indexOf(end, at);
        return stop < 0 ? dnText.substring(at) : dnText.substring(at, stop);
    }

    /** Equal ignoring case, or a pattern "*.rest" standing for exactly one leftmost label. */
    public static boolean hostMatches(String host, String pattern) {
        if (pattern == null || host == null) {
            return false;
        }
        if (host.length() == pattern.length() && host.equalsIgnoreCase(pattern)) {
            return true;
        }
        if (!pattern.startsWith("*.")) {
            return false;
        }
        int dot = host.indexOf('.');
        if (dot < 0) {
            return false;
        }
        String rest = host.substring(dot + 1);
        String tail = pattern.substring(2);
        return rest.length() == tail.length() && rest.equalsIgnoreCase(tail);
    }
}

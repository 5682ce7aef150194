package com.mivo.net;

import java.io.IOException;

import javax.microedition.io.Connection;
import javax.microedition.io.ConnectionNotFoundException;

import com.mivo.security.SecurityPolicy;
import com.mivo.util.StringUtil;

/**
 * The Connector's open: splits the name into scheme and rest, checks mode, scheme and host,
 * applies the running suite's permission, makes the protocol object and has it open itself.
 */
public final class ConnectionOpener {
    // The schemes that exist. Protocol classes of components above this one (secure
    // connections, messaging, files) are found by name, so they join without a change here;
    // until one exists its scheme cannot be created.
    private static final String[] SCHEMES = { "http", "https", "socket", "ssl", "sms", "file" };
    private static final String[] CLASSES = {
        null, "com.mivo.net.SecureHttpConnection", null, "com.mivo.net.SslStreamConnection",
        "com.mivo.sms.SmsMessageConnection", "com.mivo.fileconn.FileConnectionImpl" };

    private ConnectionOpener() {
    }

    /** The Connector's open; internal opens (the transports of http and https) skip the permission. */
    public static Connection open(String name, int mode, boolean timeouts, boolean internal) throws IOException {
        return open(name, mode, timeouts, internal, null);
    }

    /**
     * The open of a protocol object the caller made (null: a new one of the scheme), so that it
     * holds the object while it connects: an HTTP transport another thread may abandon.
     */
    static Connection open(String name, int mode, boolean timeouts, boolean internal, ProtocolHandler made)
            throws IOException {
        int colon = name == null ? -1 : name.indexOf(':');
        if (colon <= 0) {
            throw new IllegalArgumentException(name);
        }
        String scheme = name.substring(0, colon).toLowerCase();
        String rest = name.substring(colon + 1);
        if (!isSchemeName(scheme)) {
            throw new IllegalArgumentException(name);
        }
        if (mode < 1 || mode > 3) {
            throw new IllegalArgumentException();
        }
        int index = schemeIndex(scheme);
        if (rest.length() == 0 || index < 0 || (scheme.equals("socket") && rest.startsWith("//:"))) {
            throw new ConnectionNotFoundException("Cannot create " + scheme + "," + rest);
        }
        if ((scheme.equals("http") || scheme.equals("https") || scheme.equals("socket")) && rest.startsWith("//")) {
            if (!isValidHostAndPort(authorityOf(rest), scheme.equals("socket"))) {
                throw new IllegalArgumentException();
            }
        }
        if (!internal) {
            checkPermission(name, scheme, rest, mode);
        }
        ProtocolHandler handler = made != null ? made : newHandler(scheme, index, rest);
        return handler.openConnection(rest, mode, timeouts);
    }

    private static boolean isSchemeName(String scheme) {
        for (int i = 0; i < scheme.length(); i++) {
            char c = scheme.charAt(i);
            boolean letter = c >= 'a' && c <= 'z';
            if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) {
                return false;
            }
        }
        return true;
    }

    private static int schemeIndex(String scheme) {
        for (int i = 0; i < SCHEMES.length; i++) {
            if (SCHEMES[i].equals(scheme)) {
                return i;
            }
        }
        return -1;
    }

    private static ProtocolHandler newHandler(String scheme, int index, String rest) throws IOException {
        if (scheme.equals("http")) {
            return new PlainHttpConnection();
        }
        if (scheme.equals("socket")) {
            return new TcpSocketConnection();
        }
        try {
            return (ProtocolHandler) Class.forName(CLASSES[index]).newInstance();
        } catch (ClassNotFoundException e) {
            throw new ConnectionNotFoundException("Cannot create " + scheme + "," + rest);
        } catch (InstantiationException e) {
            throw new ConnectionNotFoundException("Cannot create " + scheme + "," + rest);
        } catch (IllegalAccessException e) {
            throw new ConnectionNotFoundException("Cannot create " + scheme + "," + rest);
        }
    }

    /** The text after "//" up to the first '/', '#' or '?'. */
    static String authorityOf(String rest) {
        int end = rest.length();
        for (int i = 2; i < rest.length(); i++) {
            char c = rest.charAt(i);
            if (c == '/' || c == '#' || c == '?') {
                end = i;
                break;
            }
        }
        return rest.substring(2, end);
    }

    /**
     * The host-and-port check of network names. A port outside 0..65535 is
     * IllegalArgumentException "port " + its text; other faults answer false.
     */
    static boolean isValidHostAndPort(String authority, boolean portRequired) {
        if (authority == null) {
            return false;
        }
        if (authority.length() == 0) {
            return true;
        }
        int colon = authority.indexOf(':');
        String host = colon < 0 ? authority : authority.substring(0, colon);
        if (colon < 0) {
            if (portRequired) {
                return false;
            }
        } else {
            String port = authority.substring(colon + 1);
            if (port.length() == 0) {
                if (portRequired) {
                    return false;
                }
            } else {
                int n;
                try {
                    n = Integer.parseInt(port);
                } catch (NumberFormatException e) {
                    return false;
                }
                if (n < 0 || n > 65535) {
                    throw new IllegalArgumentException("port " + port);
                }
            }
        }
        return host.length() == 0 || isValidHost(host);
    }

    private static boolean isValidHost(String host) {
        String[] labels = StringUtil.split(host, '.', false);
        boolean numeric = true;
        for (int i = 0; i < labels.length; i++) {
            String label = labels[i];
            if (label.length() == 0) {
                return false;
            }
            if (numeric && isByteNumber(label)) {
                continue;
            }
            numeric = false;
            if (!isLetterOrDigit(label.charAt(0)) || !isLetterOrDigit(label.charAt(label.length() - 1))) {
                return false;
            }
            for (int j = 1; j < label.length() - 1; j++) {
                char c = label.charAt(j);
                if (!isLetterOrDigit(c) && c != '-') {
                    return false;
                }
            }
        }
        if (labels.length > 1 && numeric) {
            return true;
        }
        String last = labels[labels.length - 1];
        if (!isLetterOrDigit(last.charAt(0))) {
            return false;
        }
        if (labels.length == 4) {
            for (int j = 0; j < last.length(); j++) {
                char c = last.charAt(j);
                if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
                    return false;
                }
            }
        }
        return true;
    }

    private static boolean isByteNumber(String s) {
        if (s.length() > 3) {
            return false;
        }
        int n = 0;
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < '0' || c > '9') {
                return false;
            }
            n = n * 10 + (c - '0');
        }
        return n <= 255;
    }

    private static boolean isLetterOrDigit(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }

    private static void checkPermission(String name, String scheme, String rest, int mode) {
        if (!SuiteAccess.isSigned() && (scheme.equals("socket") || scheme.equals("ssl"))) {
            int colon = rest.indexOf(':');
            String text = colon < 0 ? "" : rest.substring(colon + 1);
            if (text.length() > 0) {
                int port = Integer.parseInt(text);
                if (port < 0 || port > 65535) {
                    throw new IllegalArgumentException("port " + port);
                }
                if (port == 443 || (scheme.equals("socket") && (port == 80 || port == 8080))) {
                    throw new SecurityException("port " + port);
                }
            }
        }
        if (scheme.equals("file")) {
            String resource = filePath(StringUtil.unescapeUri(name));
            String permission = SecurityPolicy.permissionNameForUrl(name);
            if ((mode & 1) != 0) {
                SuiteAccess.checkPermission(permission + ".read", resource);
            }
            if ((mode & 2) != 0) {
                SuiteAccess.checkPermission(permission + ".write", resource);
            }
            return;
        }
        // The question names the whole address, as the user would type it ("sms://:6222").
        SuiteAccess.checkPermission(SecurityPolicy.permissionNameForUrl(name.toLowerCase()), name);
    }

    /** The path of a file URL as the question names it: "/Root/notes.txt" of "file:///Root/notes.txt". */
    private static String filePath(String url) {
        int slash = url.startsWith("file://") ? url.indexOf('/', 7) : -1;
        return slash < 0 ? url : url.substring(slash);
    }
}

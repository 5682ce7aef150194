package com.mivo.ams;

import com.mivo.net.ParsedUrl;

/** The installer's address helpers over ParsedUrl; local ("file:///") addresses by their text. */
final class Url {
    private Url() {
    }

    /**
     * An address as the user gave it to a command, as the installer takes it: a plain absolute
     * path is the device file "file:///" + path; anything else (an address with a scheme) stands.
     */
    static String installAddress(String given) {
        return given != null && given.startsWith("/") ? "file:///" + given : given;
    }

    /**
     * True for an http or https address: the only ones the installer downloads from or reports
     * to. Another scheme named by a descriptor or a redirect (socket://, say) is never opened,
     * since opening it would have the device connect wherever the server's author says.
     */
    static boolean isHttp(String url) {
        String lower = url.toLowerCase();
        return lower.startsWith("http://") || lower.startsWith("https://");
    }

    /** True when the address starts with a scheme ("name:" before any '/'). */
    static boolean hasScheme(String url) {
        int colon = url.indexOf(':');
        int slash = url.indexOf('/');
        return colon > 0 && (slash < 0 || colon < slash);
    }

    static boolean hasAuthority(String url) {
        return new ParsedUrl(url).authority != null;
    }

    /** rel against base; IllegalArgumentException for an address that cannot be parsed. */
    static String resolve(String base, String rel) {
        if (hasScheme(rel)) {
            return rel;
        }
        if (Installer.isLocalUrl(base)) {
            // The local path is the text after "file:///"; a relative name lives beside the base.
            if (rel.startsWith("/")) {
                return "file:///" + rel;
            }
            return base.substring(0, base.lastIndexOf('/') + 1) + rel;
        }
        return ParsedUrl.resolve(rel, base).toString();
    }

    /** The host of an address, null when it has none (or cannot be parsed). */
    static String host(String url) {
        try {
            String h = new ParsedUrl(url).host;
            return h == null || h.length() == 0 ? null : h;
        } catch (IllegalArgumentException e) {
            return null;
        }
    }

    /** Same scheme, host and path, ignoring case (both absent counts as equal). */
    static boolean samePlace(String a, String b) {
        try {
            ParsedUrl x = new ParsedUrl(a);
            ParsedUrl y = new ParsedUrl(b);
            return same(x.scheme, y.scheme) && same(x.host, y.host) && same(x.path, y.path);
        } catch (IllegalArgumentException e) {
            return false;
        }
    }

    private static boolean same(String a, String b) {
        if (a == null || b == null) {
            return a == b;
        }
        return a.toLowerCase().equals(b.toLowerCase());
    }
}

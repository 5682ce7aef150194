package com.mivo.ams;

import java.io.IOException;
import java.io.Reader;

/**
 * Reads the anchors of a web page one after the other: the address of the next "href =" and the
 * text that follows its tag. Tolerant of any markup around them; no backtracking.
 */
final class PageScanner {
    private final Reader in;

    PageScanner(Reader in) {
        this.in = in;
    }

    /**
     * The value of the next href attribute, or null at the end of the page. A quoted value ends
     * at its closing quote and an unquoted one at a blank, so further attributes of the tag never
     * join the address; the rest of the tag is skipped.
     */
    String readHref() throws IOException {
        if (!findPattern("href =")) {
            return null;
        }
        StringBuffer tag = new StringBuffer();
        int c;
        while ((c = in.read()) != '>') {
            if (c < 0) {
                return null;
            }
            tag.append((char) c);
        }
        String t = tag.toString().trim();
        String value;
        if (t.length() > 0 && (t.charAt(0) == '"' || t.charAt(0) == '\'')) {
            int end = t.indexOf(t.charAt(0), 1);
            value = end < 0 ? t.substring(1) : t.substring(1, end);
        } else {
            int end = 0;
            while (end < t.length() && t.charAt(end) > ' ') {
                end++;
            }
            value = t.substring(0, end);
        }
        value = value.trim();
        return value.length() == 0 ? readHref() : value;
    }

    /**
     * The text from the end of the tag to the next '<': runs of blanks and control characters as
     * one blank, no leading blank, character references by number replaced. Empty when the link
     * has no text (an image link); null at the end of the page.
     */
    String readLinkText() throws IOException {
        StringBuffer text = new StringBuffer();
        int c;
        while ((c = in.read()) != '<') {
            if (c < 0) {
                return null;
            }
            if (c <= ' ') {
                if (text.length() > 0 && text.charAt(text.length() - 1) != ' ') {
                    text.append(' ');
                }
            } else {
                text.append((char) c);
            }
        }
        return replaceReferences(text.toString().trim());
    }

    /** "&#65;" and "&#x41;" as the character; named references and bad numbers stay as written. */
    static String replaceReferences(String s) {
        StringBuffer out = new StringBuffer(s.length());
        int i = 0;
        while (i < s.length()) {
            char c = s.charAt(i);
            int semi = c == '&' ? s.indexOf(';', i) : -1;
            if (semi > i + 2 && s.charAt(i + 1) == '#') {
                int code = parseReference(s.substring(i + 2, semi));
                if (code >= 0 && code <= 0xFFFF) {
                    out.append((char) code);
                    i = semi + 1;
                    continue;
                }
            }
            out.append(c);
            i++;
        }
        return out.toString();
    }

    private static int parseReference(String number) {
        try {
            if (number.charAt(0) == 'x' || number.charAt(0) == 'X') {
                return number.length() > 1 && number.charAt(1) != '-' ? Integer.parseInt(number.substring(1), 16) : -1;
            }
            return number.charAt(0) == '-' ? -1 : Integer.parseInt(number);
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    /**
     * Skips input past the next match of a lower-case pattern (compared with the input in lower
     * case) in which a blank, never the last character, stands for any run of blanks and tabs,
     * none included; false at the end of the input. A mismatch starts over after the character
     * that did not match.
     */
    boolean findPattern(String pattern) throws IOException {
        char first = pattern.charAt(0);
        while (true) {
            int c;
            do {
                c = in.read();
                if (c < 0) {
                    return false;
                }
            } while (Character.toLowerCase((char) c) != first);
            if (matchRest(pattern)) {
                return true;
            }
        }
    }

    private boolean matchRest(String pattern) throws IOException {
        for (int p = 1; p < pattern.length(); p++) {
            char want = pattern.charAt(p);
            int c;
            if (want == ' ') {
                // A blank is never a pattern's last character: the one after it must follow.
                c = skipBlanks();
                want = pattern.charAt(++p);
            } else {
                c = in.read();
            }
            if (c < 0 || Character.toLowerCase((char) c) != want) {
                return false;
            }
        }
        return true;
    }

    /** Reads past blanks and tabs; the first other character, or -1. */
    private int skipBlanks() throws IOException {
        int c;
        do {
            c = in.read();
        } while (c == ' ' || c == '\t');
        return c;
    }
}

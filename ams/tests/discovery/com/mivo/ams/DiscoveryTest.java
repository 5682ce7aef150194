package com.mivo.ams;

import java.io.IOException;
import java.io.InputStreamReader;
import java.io.ByteArrayInputStream;
import java.util.Vector;

/**
 * The links the discovery of a web page finds: a table of small pages, each printed as its links
 * ("address | text", resolved against the page's address as a choice would be).
 */
public class DiscoveryTest {
    private static final String BASE = "http://example.com/shop/index.html";
    private static final String[] PAGES = {
        // capitals, blanks around '=', a run of blanks in the text
        "<A HREF = \"game.jad\">My  Game</A>",
        // an absolute address; further attributes after the quoted value stay out of it
        "<a href=\"http://other.org/x/Suite.JAR\" class=\"big\">Suite</a>",
        // single quotes, an unquoted value, tabs and a line break inside the tag
        "<a href='a/one.jad'>One</a><a href=b/two.jar title=x>Two</a><a\thref\t=\t\"three.html\"\n>Three</a>",
        // references by number become the character; a named one and a bad one stay
        "<a href=\"r.jad\">&#65;&#x41;&#X42; &amp; &#zz; &#-1;</a>",
        // an image link is named by its file, and the scan goes on after it
        "<a href=\"pics/img.jad\"><img src=\"i.png\"></a><a href=\"after.jad\">After</a>",
        // links to other things are not listed; a page with none lists nothing
        "<link href=\"style.css\"><a href=\"notes.txt\">Notes</a><a href=\"/root.htm\">Root</a>",
        "<p>no links here</p>",
        // an anchor cut off by the end of the page
        "<a href=\"cut.jad\"",
    };

    public static void main(String[] args) throws IOException {
        for (int p = 0; p < PAGES.length; p++) {
            Vector links = new Vector();
            PageDiscovery.readLinks(new InputStreamReader(new ByteArrayInputStream(PAGES[p].getBytes("ISO8859_1")),
                "ISO8859_1"), links);
            System.out.println("page " + p + ": " + links.size() / 2 + " links");
            for (int i = 0; i < links.size(); i += 2) {
                String href = (String) links.elementAt(i);
                System.out.println("  " + Url.resolve(BASE, href) + " | " + links.elementAt(i + 1));
            }
        }
    }
}

package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.i18n.TextIds;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.Reader;
import java.util.Vector;
import javax.microedition.io.Connector;
import javax.microedition.io.StreamConnection;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.List;

/**
 * The suites a web page links to: the page is fetched, the anchors to descriptors, archives and
 * further pages are listed, and the chosen link is installed or, for a page, followed. Cancel
 * walks back through the pages followed, and from the first page to the manager's list.
 *
 * The scan is a small tolerant reader, not an HTML parser (PageScanner): it looks for "href ="
 * anywhere (any case, blanks around the '='), takes the attribute's value as the address and the
 * text up to the next '<' as the link's text; a link without text (an image link) is named by
 * its file.
 */
final class PageDiscovery implements CommandListener, Runnable {
    private final Manager manager;
    private String address;
    private final Vector history = new Vector(10, 0);
    private List list;
    /** The address as written in the page, then the link's text, for each row of list. */
    private Vector links;
    private final Command selectCommand = AmsCommands.of(236, 19, Command.SCREEN, 1);
    private StreamConnection connection;
    private Reader reader;

    PageDiscovery(Manager manager, String address) {
        this.manager = manager;
        this.address = address;
    }

    /** Fetches the page of address and shows its links (or why there are none). */
    public void run() {
        String message = null;
        Vector found = new Vector();
        List shown = new List(I18N.getString(TextIds.PAGE_APPLICATIONS), List.IMPLICIT);
        try {
            connection = (StreamConnection) Connector.open(address, Connector.READ);
            reader = new InputStreamReader(connection.openInputStream(), "ISO8859_1");
            readLinks(reader, found);
            for (int i = 0; i < found.size(); i += 2) {
                shown.append((String) found.elementAt(i + 1), null);
            }
            if (found.size() == 0) {
                message = I18N.getString(TextIds.PAGE_WITHOUT_APPLICATIONS);
            }
        } catch (IOException e) {
            message = I18N.getString(TextIds.PAGE_UNREADABLE);
        } catch (IllegalArgumentException e) {
            message = I18N.getString(TextIds.PAGE_UNREADABLE);
        } catch (Throwable t) {
            message = I18N.getString(TextIds.UNEXPECTED_ERROR, t.toString());
        } finally {
            close();
        }
        if (message != null) {
            Alert a = new Alert(I18N.getString(TextIds.ERROR), message, null, AlertType.ERROR);
            a.setTimeout(Alert.FOREVER);
            manager.showAlert(a);
            return;
        }
        synchronized (this) {
            links = found;
            list = shown;
        }
        shown.addCommand(manager.cancelCommand);
        shown.addCommand(selectCommand);
        shown.setCommandListener(this);
        manager.display.setCurrent(shown);
    }

    private void close() {
        try {
            if (reader != null) {
                reader.close();
            }
        } catch (IOException e) {
            // closing anyway
        }
        try {
            if (connection != null) {
                connection.close();
            }
        } catch (IOException e) {
            // closing anyway
        }
        reader = null;
        connection = null;
    }

    /**
     * The links of a page to descriptors, archives and pages: address and text, two elements
     * each, in page order.
     */
    static void readLinks(Reader in, Vector out) throws IOException {
        PageScanner scan = new PageScanner(in);
        while (true) {
            String href = scan.readHref();
            if (href == null) {
                return;
            }
            String text = scan.readLinkText();
            if (text == null) {
                return;
            }
            if (text.length() == 0) {
                // An image link: named by its file.
                text = href.substring(href.lastIndexOf('/') + 1);
            }
            String lower = href.toLowerCase();
            if (lower.endsWith(".jad") || lower.endsWith(".jar") || lower.endsWith(".html") || lower.endsWith(".htm")) {
                out.addElement(href);
                out.addElement(text);
            }
        }
    }

    public void commandAction(Command c, Displayable d) {
        if (c == manager.cancelCommand) {
            if (history.size() == 0) {
                manager.showList();
                return;
            }
            address = (String) history.lastElement();
            history.removeElementAt(history.size() - 1);
            new Thread(this).start();
            return;
        }
        if ((c == selectCommand || c == List.SELECT_COMMAND) && d == list) {
            int i = list.getSelectedIndex();
            if (i < 0 || 2 * i >= links.size()) {
                return;
            }
            String target = resolve((String) links.elementAt(2 * i));
            String lower = target.toLowerCase();
            if (lower.endsWith(".html") || lower.endsWith(".htm")) {
                history.addElement(address);
                address = target;
                new Thread(this).start();
                return;
            }
            InstallRequest r = new InstallRequest(target, false, InstallRequest.FROM_PAGE);
            InstallScreen.start(manager, manager.display, (String) links.elementAt(2 * i + 1), r, false);
        }
    }

    /** A link's address against the page's; an address that cannot be parsed stays as written. */
    private String resolve(String link) {
        try {
            return Url.resolve(address, link);
        } catch (IllegalArgumentException e) {
            return link;
        }
    }
}

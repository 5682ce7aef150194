package news;

import java.io.IOException;
import java.io.InputStreamReader;
import java.io.Reader;
import java.util.Vector;

import javax.microedition.io.Connector;
import javax.microedition.io.HttpConnection;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.List;
import javax.microedition.lcdui.StringItem;
import javax.microedition.midlet.MIDlet;

/**
 * A news reader as such MIDlets were written: the feed fetched on a thread of its own (a move
 * followed by hand, the text read through InputStreamReader("UTF-8")), its titles in an implicit
 * List, the chosen item's text in a Form with a Back command. The feed's address is the
 * descriptor's Feed-URL, else the test server's (the property mivo.test.http names its port).
 */
public class NewsReader extends MIDlet implements CommandListener, Runnable {
    private final List list = new List("News", List.IMPLICIT);
    private final Vector titles = new Vector();
    private final Vector texts = new Vector();
    private final Command back = new Command("Back", Command.BACK, 1);
    private final Command exit = new Command("Exit", Command.EXIT, 1);
    private boolean started;

    protected void startApp() {
        if (started) {
            return;
        }
        started = true;
        list.addCommand(exit);
        list.setCommandListener(this);
        Display.getDisplay(this).setCurrent(list);
        new Thread(this).start();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void run() {
        String url = getAppProperty("Feed-URL");
        if (url == null) {
            url = "http://127.0.0.1:" + System.getProperty("mivo.test.http") + "/script/moved";
        }
        try {
            parse(fetch(url));
            for (int i = 0; i < titles.size(); i++) {
                list.append((String) titles.elementAt(i), null);
                System.out.println("item " + i + ": " + titles.elementAt(i) + " / " + texts.elementAt(i));
            }
        } catch (IOException e) {
            System.out.println("feed failed: " + e);
            Display.getDisplay(this).setCurrent(new Alert("News", "Cannot read the feed", null, AlertType.ERROR), list);
        }
    }

    private String fetch(String url) throws IOException {
        for (int hops = 0; hops < 3; hops++) {
            HttpConnection c = (HttpConnection) Connector.open(url);
            try {
                int code = c.getResponseCode();
                if (code == HttpConnection.HTTP_MOVED_PERM || code == HttpConnection.HTTP_MOVED_TEMP) {
                    String to = c.getHeaderField("Location");
                    url = to.startsWith("/") ? url.substring(0, url.indexOf('/', 7)) + to : to;
                    continue;
                }
                if (code != HttpConnection.HTTP_OK) {
                    throw new IOException("HTTP " + code);
                }
                Reader r = new InputStreamReader(c.openInputStream(), "UTF-8");
                StringBuffer xml = new StringBuffer();
                char[] buf = new char[64];
                int n;
                while ((n = r.read(buf, 0, buf.length)) != -1) {
                    xml.append(buf, 0, n);
                }
                r.close();
                return xml.toString();
            } finally {
                c.close();
            }
        }
        throw new IOException("moved too often");
    }

    private void parse(String xml) {
        for (int at = xml.indexOf("<item>"); at >= 0; at = xml.indexOf("<item>", at + 1)) {
            titles.addElement(unescape(between(xml, "<title>", "</title>", at)));
            texts.addElement(unescape(between(xml, "<description>", "</description>", at)));
        }
    }

    private static String between(String s, String open, String close, int from) {
        int a = s.indexOf(open, from) + open.length();
        return s.substring(a, s.indexOf(close, a));
    }

    private static String unescape(String s) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            int semi = s.indexOf(';', i);
            if (c == '&' && semi > i) {
                String name = s.substring(i + 1, semi);
                b.append(name.equals("amp") ? '&' : name.equals("lt") ? '<' : name.equals("gt") ? '>' : '?');
                i = semi;
            } else {
                b.append(c);
            }
        }
        return b.toString();
    }

    public void commandAction(Command c, Displayable d) {
        if (c == List.SELECT_COMMAND && list.getSelectedIndex() >= 0) {
            int i = list.getSelectedIndex();
            Form f = new Form((String) titles.elementAt(i));
            f.append(new StringItem(null, (String) texts.elementAt(i)));
            f.addCommand(back);
            f.setCommandListener(this);
            Display.getDisplay(this).setCurrent(f);
            System.out.println("showing " + i);
        } else if (c == back) {
            Display.getDisplay(this).setCurrent(list);
        } else if (c == exit) {
            notifyDestroyed();
        }
    }
}

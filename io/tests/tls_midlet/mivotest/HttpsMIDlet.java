package mivotest;

import java.io.InputStream;

import javax.microedition.io.Connector;
import javax.microedition.io.HttpsConnection;
import javax.microedition.io.SecurityInfo;
import javax.microedition.lcdui.Canvas;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Graphics;
import javax.microedition.midlet.MIDlet;

/**
 * Reads the https page named by the property "mivotest.url" and shows the connection's
 * SecurityInfo on a Canvas (and on the console), then ends.
 */
public class HttpsMIDlet extends MIDlet implements Runnable {
    private final String[] lines = new String[4];

    protected void startApp() {
        new Thread(this).start();
    }

    public void run() {
        String url = System.getProperty("mivotest.url");
        try {
            HttpsConnection c = (HttpsConnection) Connector.open(url);
            SecurityInfo info = c.getSecurityInfo();
            int code = c.getResponseCode();
            InputStream in = c.openInputStream();
            int total = 0;
            byte[] buf = new byte[1024];
            int n;
            while ((n = in.read(buf)) > 0) {
                total += n;
            }
            in.close();
            c.close();
            lines[0] = "status " + code + " body " + (total > 0);
            lines[1] = info.getProtocolName() + " " + info.getProtocolVersion();
            lines[2] = info.getCipherSuite();
            lines[3] = info.getServerCertificate().getSubject();
        } catch (Exception e) {
            lines[0] = e.toString();
        }
        for (int i = 0; i < lines.length; i++) {
            if (lines[i] != null) {
                System.out.println(lines[i]);
            }
        }
        Canvas canvas = new Canvas() {
            protected void paint(Graphics g) {
                g.setColor(0xFFFFFF);
                g.fillRect(0, 0, getWidth(), getHeight());
                g.setColor(0);
                for (int i = 0; i < lines.length; i++) {
                    if (lines[i] != null) {
                        g.drawString(lines[i], 2, 2 + 18 * i, Graphics.TOP | Graphics.LEFT);
                    }
                }
            }
        };
        Display.getDisplay(this).setCurrent(canvas);
        canvas.repaint();
        canvas.serviceRepaints();
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

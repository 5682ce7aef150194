package mivotest;

import java.io.IOException;

import javax.microedition.io.Connector;
import javax.microedition.lcdui.Display;
import javax.microedition.lcdui.Form;
import javax.microedition.midlet.MIDlet;
import javax.wireless.messaging.MessageConnection;
import javax.wireless.messaging.TextMessage;

/**
 * An untrusted MIDlet sending and receiving SMS while sms-ask.input answers the questions. The
 * untrusted domain asks for messaging each time; "yes, this time" for the connection lets it
 * receive from then on, while every send asks: the first is let through, the second refused this
 * time, the third never, after which receiving and sending are refused without a question.
 */
public class SmsAskMIDlet extends MIDlet implements Runnable {
    private MessageConnection client;
    private MessageConnection server;

    protected void startApp() {
        Display.getDisplay(this).setCurrent(new Form("Messaging"));
        new Thread(this).start();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }

    public void run() {
        try {
            client = (MessageConnection) Connector.open("sms://+15550001");
            System.out.println("client: opened");
            send("send 1");
            send("send 2");
            server = (MessageConnection) Connector.open("sms://:5432");
            System.out.println("server: opened");
            send("send 3");
            receive("receive");
            send("send 4");
        } catch (Exception e) {
            System.out.println("failed: " + e);
        }
        System.out.println("checkPermission sms.send " + checkPermission("javax.wireless.messaging.sms.send"));
        notifyDestroyed();
    }

    private void send(String what) throws IOException {
        TextMessage m = (TextMessage) client.newMessage(MessageConnection.TEXT_MESSAGE);
        m.setPayloadText(what);
        try {
            client.send(m);
            System.out.println(what + ": sent");
        } catch (SecurityException e) {
            System.out.println(what + ": SecurityException " + e.getMessage());
        }
    }

    // Only a refused receive comes here: nothing is sent to the port.
    private void receive(String what) throws IOException {
        try {
            server.receive();
            System.out.println(what + ": received");
        } catch (SecurityException e) {
            System.out.println(what + ": SecurityException " + e.getMessage());
        }
    }
}

package apistest;

import javax.microedition.io.Connector;
import javax.microedition.io.file.FileConnection;
import javax.microedition.io.file.FileSystemRegistry;
import javax.microedition.media.Manager;
import javax.microedition.media.Player;
import javax.microedition.media.control.ToneControl;
import javax.microedition.media.control.VolumeControl;
import javax.microedition.midlet.MIDlet;
import javax.microedition.pim.PIM;
import javax.microedition.rms.RecordStore;
import javax.wireless.messaging.MessageConnection;
import javax.wireless.messaging.TextMessage;

/** Compiles only against every API the VM provides: files, PIM, messaging, media controls, RMS. */
public class ApisMIDlet extends MIDlet {
    protected void startApp() {
        Class[] used = {FileConnection.class, MessageConnection.class, TextMessage.class, ToneControl.class,
            VolumeControl.class, Player.class, RecordStore.class, Connector.class};
        System.out.println("APIs linked: " + used.length);
        System.out.println("file roots listed: " + FileSystemRegistry.listRoots().hasMoreElements());
        System.out.println("PIM lists: " + PIM.getInstance().listPIMLists(PIM.CONTACT_LIST).length);
        System.out.println("media types: " + (Manager.getSupportedContentTypes(null).length > 0));
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}

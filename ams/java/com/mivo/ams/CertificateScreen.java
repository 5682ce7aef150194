package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.i18n.TextIds;
import com.mivo.security.pki.TrustedKeyEntry;
import com.mivo.security.pki.TrustedKeyStore;
import javax.microedition.lcdui.Alert;
import javax.microedition.lcdui.AlertType;
import javax.microedition.lcdui.ChoiceGroup;
import javax.microedition.lcdui.Command;
import javax.microedition.lcdui.CommandListener;
import javax.microedition.lcdui.Displayable;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.ItemStateListener;
import javax.microedition.lcdui.StringItem;

/**
 * The certificate manager: the root certificates of the trusted domain can be enabled and
 * disabled (a disabled root signs no suite), the others are listed. Disabling asks first; nothing
 * is written until save.
 */
final class CertificateScreen extends Form implements CommandListener, ItemStateListener {
    private final Manager manager;
    private final ChoiceGroup trustedChoice;
    private final TrustedKeyEntry[] trusted;
    private final boolean[] enabled;
    private int lastChanged = -1;
    private final TrustedKeyStore store;
    private final Command saveCommand = AmsCommands.of(219, 1, Command.OK, 1);
    private final Command cancelCommand = AmsCommands.of(222, 4, Command.CANCEL, 2);
    private final Command confirmCommand = AmsCommands.of(231, 13, Command.OK, 1);
    private final Command keepCommand = AmsCommands.of(232, 14, Command.CANCEL, 2);
    private boolean saveShown;

    CertificateScreen(Manager manager) {
        super(I18N.getString(TextIds.CERTIFICATES_TITLE));
        this.manager = manager;
        store = TrustedKeyStore.getInstance();
        trusted = store.entriesOfDomain("trusted");
        enabled = new boolean[trusted.length];
        trustedChoice = new ChoiceGroup(I18N.getString(TextIds.TRUSTED_ROOTS), ChoiceGroup.MULTIPLE);
        for (int i = 0; i < trusted.length; i++) {
            trustedChoice.append(store.describeEntry(trusted[i]), null);
            enabled[i] = store.isEnabled(trusted[i]);
            trustedChoice.setSelectedIndex(i, enabled[i]);
        }
        append(trustedChoice);
        append(new StringItem(I18N.getString(TextIds.OTHER_CERTIFICATES), ""));
        TrustedKeyEntry[] all = store.getEntries();
        for (int i = 0; i < all.length; i++) {
            if (!"trusted".equals(store.domainOfEntry(all[i]))) {
                append(new StringItem(null, store.describeEntry(all[i]) + "\n"));
            }
        }
        addCommand(cancelCommand);
        setCommandListener(this);
        setItemStateListener(this);
    }

    void show() {
        manager.display.setCurrent(this);
    }

    public void itemStateChanged(Item item) {
        if (!saveShown) {
            saveShown = true;
            addCommand(saveCommand);
        }
        for (int i = 0; i < trusted.length; i++) {
            boolean on = trustedChoice.isSelected(i);
            if (on != enabled[i]) {
                lastChanged = i;
                enabled[i] = on;
                Alert a;
                if (!on) {
                    a = new Alert(I18N.getString(TextIds.QUESTION_TITLE),
                            I18N.getString(TextIds.DISABLE_CERTIFICATE_QUESTION), null, AlertType.CONFIRMATION);
                    a.addCommand(confirmCommand);
                    a.addCommand(keepCommand);
                    a.setCommandListener(this);
                } else {
                    a = new Alert(I18N.getString(TextIds.INFORMATION), I18N.getString(TextIds.CERTIFICATE_ENABLED),
                            null, AlertType.INFO);
                }
                a.setTimeout(Alert.FOREVER);
                manager.display.setCurrent(a, this);
                return;
            }
        }
    }

    public void commandAction(Command c, Displayable d) {
        if (c == confirmCommand) {
            manager.display.setCurrent(this);
        } else if (c == keepCommand) {
            // Not disabled after all: the root stays enabled.
            if (lastChanged >= 0) {
                enabled[lastChanged] = true;
                trustedChoice.setSelectedIndex(lastChanged, true);
            }
            manager.display.setCurrent(this);
        } else if (c == saveCommand) {
            boolean any = false;
            for (int i = 0; i < trusted.length; i++) {
                if (enabled[i] != store.isEnabled(trusted[i])) {
                    store.changeSetting(trusted[i], false, enabled[i]);
                    any = true;
                }
            }
            if (any && !store.save()) {
                manager.showMessage(I18N.getString(TextIds.UNEXPECTED_ERROR, "certs"), false, null);
                return;
            }
            manager.showFolder(manager.currentFolder);
            manager.showList();
        } else {
            manager.showList();
        }
    }
}

package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.i18n.TextIds;
import com.mivo.push.PushStore;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.ImageItem;
import javax.microedition.lcdui.Item;
import javax.microedition.lcdui.StringItem;

/**
 * The details of a suite as a Form: name, vendor, version, size, protection domain (with the
 * signer for a signed suite), its MIDlets and its push connections; for an installed suite from
 * its stored attributes, for a descriptor being installed from the descriptor's.
 */
final class SuiteDetails {
    private final Manager manager;

    SuiteDetails(Manager manager) {
        this.manager = manager;
    }

    /** The details of an installed suite (attributes null) or of a descriptor (suite null). */
    Form buildDetailsForm(SelectorNode suite, JadProperties attributes) {
        int size = 0;
        if (suite != null) {
            attributes = SuiteCommit.installedAttributes(suite);
            if (attributes == null) {
                attributes = manifestAttributes(suite);
            }
            // What the suite takes on the device (its archive, stored code, attributes and record
            // stores), as -list counts it: an installed suite may keep no "suite.jar".
            size = SelectorNode.suiteSize(suite);
        } else {
            size = parse(attributes.get("MIDlet-Jar-Size"));
        }
        String name = suite != null ? Manager.nameOf(suite) : attributes.get("MIDlet-Name");
        Form f = new Form(I18N.getString(TextIds.INFORMATION) + ": " + name);
        if (suite != null) {
            Image icon = suite.childCount == 1 && suite.firstChild.iconImage != null
                ? (Image) suite.firstChild.iconImage : (Image) suite.iconImage;
            if (icon != null) {
                f.append(new ImageItem(null, icon, 0x303, null));
            }
        }
        StringItem nameItem = new StringItem(I18N.getString(TextIds.NAME_LABEL), attributes.get("MIDlet-Name"));
        // The icon above stands centred; the details below it read from the left.
        nameItem.setLayout(Item.LAYOUT_LEFT);
        f.append(nameItem);
        f.append(new StringItem(I18N.getString(TextIds.VENDOR_LABEL), attributes.get("MIDlet-Vendor")));
        f.append(new StringItem(I18N.getString(TextIds.VERSION_LABEL), attributes.get("MIDlet-Version")));
        f.append(new StringItem(I18N.getString(TextIds.SIZE_LABEL), (size + 1023) / 1024 + "K"));
        if (suite != null) {
            if (attributes.get("MIDlet-Jar-RSA-SHA1") != null) {
                f.append(new StringItem(I18N.getString(TextIds.SIGNED_DOMAIN_LABEL), suite.domain));
                f.append(I18N.getString(TextIds.SIGNED_BY, attributes.get("::Signer")) + "\n");
                f.append(I18N.getString(TextIds.SERIAL_NUMBER, attributes.get("::SignerSerNo")) + "\n");
                f.append(I18N.getString(TextIds.ISSUER, attributes.get("::SignerIssuer")) + "\n");
                f.append(I18N.getString(TextIds.AUTHORITY, attributes.get("::AuthorisOr")) + "\n");
            } else {
                f.append(new StringItem(I18N.getString(TextIds.UNSIGNED_DOMAIN_LABEL),
                    suite.domain != null ? suite.domain : "untrusted"));
            }
        }
        if (attributes.get("MIDlet-2") != null) {
            f.append(new StringItem(I18N.getString(TextIds.MIDLETS_LABEL), ""));
            for (int n = 1; attributes.get("MIDlet-" + n) != null; n++) {
                String value = attributes.get("MIDlet-" + n);
                int comma = value.indexOf(',');
                f.append("  " + (comma < 0 ? value : value.substring(0, comma)).trim() + "\n");
            }
        }
        if (suite != null) {
            String[] push = PushStore.get().list(suite.storageName, false, false, 0);
            if (push.length > 0) {
                f.append(new StringItem(I18N.getString(TextIds.PUSH_CONNECTIONS_LABEL), ""));
                for (int i = 0; i < push.length; i++) {
                    f.append("  " + push[i] + "\n");
                }
            }
        }
        return f;
    }

    /** A suite placed without its attribute file: its archive's manifest. */
    private static JadProperties manifestAttributes(SelectorNode suite) {
        JadProperties a = new JadProperties(false);
        InstalledSuiteInfo info = InstalledSuiteInfo.of(suite);
        for (int i = 0; i < info.attributes.size(); i++) {
            a.put(info.attributes.keyAt(i), info.attributes.valueAt(i));
        }
        return a;
    }

    private static int parse(String number) {
        try {
            return number == null ? 0 : Integer.parseInt(number.trim());
        } catch (NumberFormatException e) {
            return 0;
        }
    }

    /** The details command on a row (a MIDlet row shows its suite). */
    void show(SelectorNode node) {
        SelectorNode suite = node.isMidlet() ? node.parent : node;
        if (!suite.isSuite()) {
            return;
        }
        Form f = buildDetailsForm(suite, null);
        f.addCommand(manager.cancelCommand);
        f.setCommandListener(manager);
        manager.display.setCurrent(f);
    }
}

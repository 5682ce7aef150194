package com.mivo.ams;

import com.mivo.i18n.I18N;
import com.mivo.io.FileUtil;
import com.mivo.io.NativeFile;
import com.mivo.push.PushStore;
import com.mivo.util.Log;
import java.io.IOException;
import javax.microedition.lcdui.Form;
import javax.microedition.lcdui.Image;
import javax.microedition.lcdui.ImageItem;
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
            try {
                size = NativeFile.sizeOf(FileUtil.absolutePath(suite.storageName + "suite.jar"));
            } catch (IOException e) {
                Log.trace(e);
            }
        } else {
            size = parse(attributes.get("MIDlet-Jar-Size"));
        }
        String name = suite != null ? Manager.nameOf(suite) : attributes.get("MIDlet-Name");
        Form f = new Form(I18N.getString(50) + ": " + name);
        if (suite != null) {
            Image icon = suite.childCount == 1 && suite.firstChild.iconImage != null
                ? (Image) suite.firstChild.iconImage : (Image) suite.iconImage;
            if (icon != null) {
                f.append(new ImageItem(null, icon, 0x303, null));
            }
        }
        f.append(new StringItem(I18N.getString(116), attributes.get("MIDlet-Name")));
        f.append(new StringItem(I18N.getString(53), attributes.get("MIDlet-Vendor")));
        f.append(new StringItem(I18N.getString(52), attributes.get("MIDlet-Version")));
        f.append(new StringItem(I18N.getString(51), String.valueOf(size)));
        if (suite != null) {
            if (attributes.get("MIDlet-Jar-RSA-SHA1") != null) {
                f.append(new StringItem(I18N.getString(284), suite.domain));
                f.append(I18N.getString(312, attributes.get("::Signer")) + "\n");
                f.append(I18N.getString(313, attributes.get("::SignerSerNo")) + "\n");
                f.append(I18N.getString(314, attributes.get("::SignerIssuer")) + "\n");
                f.append(I18N.getString(315, attributes.get("::AuthorisOr")) + "\n");
            } else {
                f.append(new StringItem(I18N.getString(285), suite.domain != null ? suite.domain : "untrusted"));
            }
        }
        if (attributes.get("MIDlet-2") != null) {
            f.append(new StringItem(I18N.getString(56), ""));
            for (int n = 1; attributes.get("MIDlet-" + n) != null; n++) {
                String value = attributes.get("MIDlet-" + n);
                int comma = value.indexOf(',');
                f.append("  " + (comma < 0 ? value : value.substring(0, comma)).trim() + "\n");
            }
        }
        if (suite != null) {
            String[] push = PushStore.get().list(suite.storageName, false, false, 0);
            if (push.length > 0) {
                f.append(new StringItem(I18N.getString(61), ""));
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

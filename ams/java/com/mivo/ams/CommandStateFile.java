package com.mivo.ams;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;

/**
 * The command state as the bytes one VM run hands to the next (big-endian; a string is a
 * presence byte, 0 for null, then a two-byte length and modified UTF-8). The next run's command
 * is this run's next command; userName, password, hidden, renameTarget, memInstall,
 * preinstallFolder and dontDelete are not carried over.
 */
final class CommandStateFile {
    private CommandStateFile() {
    }

    static byte[] write(CommandState s) {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream(256);
        DataOutputStream out = new DataOutputStream(bytes);
        try {
            out.writeInt(0);
            out.writeInt(s.result);
            out.writeInt(s.nextCommand);
            out.writeBoolean(s.force);
            string(out, s.installUrl);
            string(out, s.sourceJadUrl);
            string(out, s.storageName);
            out.writeBoolean(s.transientSuite);
            out.writeBoolean(s.cycle);
            string(out, s.descriptorFile);
            string(out, s.midletName);
            out.writeInt(s.midletNumber);
            string(out, s.midletClassName);
            out.writeBoolean(s.splashShown);
            out.writeBoolean(s.viewPreinstalled);
            out.writeBoolean(s.splashToggle);
            out.writeBoolean(s.manage);
            string(out, s.jarUrl);
            string(out, s.viewFolder == null ? null : s.viewFolder.displayName);
            out.writeInt(s.managerState);
            string(out, s.domain);
            string(out, s.tckRunner);
            out.writeBoolean(s.pushAcceptedNext);
            string(out, s.reservedText);
            out.writeBoolean(s.allowSpawn);
            out.writeInt(s.reservedNumber);
            string(out, s.message);
            out.writeBoolean(s.memExec);
            out.close();
        } catch (IOException e) {
            throw new RuntimeException(e.toString());  // a byte array does not fail
        }
        return bytes.toByteArray();
    }

    static void read(byte[] bytes, CommandState s) throws IOException {
        DataInputStream in = new DataInputStream(new ByteArrayInputStream(bytes));
        in.readInt();
        s.result = in.readInt();
        s.commandType = in.readInt();
        s.force = in.readBoolean();
        s.installUrl = string(in);
        s.sourceJadUrl = string(in);
        s.storageName = string(in);
        s.transientSuite = in.readBoolean();
        s.cycle = in.readBoolean();
        s.descriptorFile = string(in);
        s.midletName = string(in);
        s.midletNumber = in.readInt();
        s.midletClassName = string(in);
        s.splashShown = in.readBoolean();
        s.viewPreinstalled = in.readBoolean();
        s.splashToggle = in.readBoolean();
        s.manage = in.readBoolean();
        s.jarUrl = string(in);
        String folder = string(in);
        s.viewFolder = folder == null ? null : SelectorStream.findFolderByName(folder);
        s.managerState = in.readInt();
        s.domain = string(in);
        s.tckRunner = string(in);
        s.pushAccepted = in.readBoolean();
        s.reservedText = string(in);
        s.allowSpawn = in.readBoolean();
        s.reservedNumber = in.readInt();
        s.message = string(in);
        s.memExec = in.readBoolean();
    }

    private static void string(DataOutputStream out, String s) throws IOException {
        if (s == null) {
            out.writeByte(0);
        } else {
            out.writeByte(1);
            out.writeUTF(s);
        }
    }

    private static String string(DataInputStream in) throws IOException {
        return in.readByte() == 0 ? null : in.readUTF();
    }
}

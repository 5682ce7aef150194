package com.mivo.pim;

import com.mivo.util.Log;
import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.UnsupportedEncodingException;
import java.util.Vector;

import javax.microedition.pim.Contact;
import javax.microedition.pim.Event;
import javax.microedition.pim.PIM;
import javax.microedition.pim.PIMException;
import javax.microedition.pim.PIMItem;
import javax.microedition.pim.PIMList;
import javax.microedition.pim.ToDo;

import com.mivo.security.PermissionCheck;

/** The PIM entry point: list types and modes checked, lists handed out, serial formats. */
public final class PIMImpl extends PIM {
    static final String BAD_TYPE = "Incorrect list type";

    public PIMImpl() {
        int r = PimNative.initialize();
        if (r < 0) {
            new IOException("PIM store: " + r).printStackTrace();
        }
    }

    static void checkType(int type) {
        if (type < 1 || type > 3) {
            throw new IllegalArgumentException(BAD_TYPE);
        }
    }

    public PIMList openPIMList(int type, int mode) throws PIMException {
        return openPIMList(type, mode, "");
    }

    public PIMList openPIMList(int type, int mode, String name) throws PIMException {
        return open(type, mode, name);
    }

    /** The list without permission checks (the parser and RepeatRule use it). */
    public static PIMListImpl openPIMListUnchecked(int type, int mode) throws PIMException {
        return open(type, mode, "", false);
    }

    private static PIMListImpl open(int type, int mode, String name) throws PIMException {
        return open(type, mode, name, true);
    }

    private static PIMListImpl open(int type, int mode, String name, boolean checked)
        throws PIMException {
        if (mode < 1 || mode > 3) {
            throw new IllegalArgumentException();
        }
        checkType(type);
        if (name == null) {
            throw new NullPointerException("The name is null");
        }
        PIMListImpl list = PIMListImpl.lookupOpenList(name, type, mode);
        if (list == null) {
            if (checked) {
                checkPermissions(type, mode);
            }
            switch (type) {
            case 1: list = new ContactListImpl(name); break;
            case 2: list = new EventListImpl(name); break;
            default: list = new ToDoListImpl(name); break;
            }
        }
        // Every hand-out counts as an open, so each close() matches one openPIMList. No lock is
        // held here: a permission question or an open that waits for another thread's close of
        // the same list must not stop other threads' opens (or that close).
        list.open(mode);
        return list;
    }

    private static final String[][] PERMISSIONS = {
        {"javax.microedition.pim.ContactList.read", "javax.microedition.pim.ContactList.write"},
        {"javax.microedition.pim.EventList.read", "javax.microedition.pim.EventList.write"},
        {"javax.microedition.pim.ToDoList.read", "javax.microedition.pim.ToDoList.write"},
    };

    /** The read permission of the type when the mode reads, then the write one when it writes. */
    private static void checkPermissions(int type, int mode) {
        if ((mode & PIM.READ_ONLY) != 0) {
            PermissionCheck.checkPermission(PERMISSIONS[type - 1][0]);
        }
        if ((mode & PIM.WRITE_ONLY) != 0) {
            PermissionCheck.checkPermission(PERMISSIONS[type - 1][1]);
        }
    }

    public String[] listPIMLists(int type) {
        checkType(type);
        PermissionCheck.checkPermission(PERMISSIONS[type - 1][0]);
        byte[] record = PimNative.listNames(type);
        return decodeStringArray(record == null ? new byte[0] : record);
    }

    /**
     * The names of a string-array record: a big-endian count, then per name a big-endian byte
     * length and the bytes. A record cut short gives what was read (entries not read stay null;
     * no count: no names).
     */
    static String[] decodeStringArray(byte[] data) {
        DataInputStream in = new DataInputStream(new ByteArrayInputStream(data));
        String[] names = new String[0];
        try {
            int count = in.readInt();
            if (count < 0 || count > data.length / 4) {
                throw new IOException("String array count " + count);
            }
            names = new String[count];
            for (int i = 0; i < count; i++) {
                int n = in.readInt();
                if (n < 0 || n > data.length) {
                    throw new IOException("String length " + n);
                }
                byte[] b = new byte[n];
                in.readFully(b);
                names[i] = new String(b);
            }
        } catch (IOException e) {
            if (data.length > 0) {
                Log.trace(e);
            }
        }
        return names;
    }

    public String[] supportedSerialFormats(int type) {
        checkType(type);
        return type == 1 ? VCardWriter.FORMATS : VCalendarWriter.FORMATS;
    }

    public PIMItem[] fromSerialFormat(InputStream is, String enc)
        throws PIMException, UnsupportedEncodingException {
        return parseItems(is, enc, null);
    }

    static PIMItem[] parseItems(InputStream input, String encoding, PIMListImpl target)
        throws PIMException, UnsupportedEncodingException {
        if (input == null) {
            throw new NullPointerException();
        }
        Vector items;
        try {
            items = new PimParser(input, target, encoding == null ? "UTF-8" : encoding).parse();
        } catch (UnsupportedEncodingException e) {
            throw e;  // the caller's to handle (it may try another encoding): nothing was read
        } catch (IOException e) {
            throw new PIMException("IO Error", PIMException.GENERAL_ERROR);
        }
        if (items == null) {
            throw new PIMException("Internal error", PIMException.GENERAL_ERROR);
        }
        PIMItem[] out = new PIMItem[items.size()];
        items.copyInto(out);
        return out;
    }

    public void toSerialFormat(PIMItem item, OutputStream os, String enc, String dataFormat)
        throws PIMException, UnsupportedEncodingException {
        if (os == null || dataFormat == null || item == null) {
            throw new NullPointerException();
        }
        if (enc == null) {
            enc = "UTF-8";
        }
        try {
            if (item instanceof Contact) {
                if (!dataFormat.equals(VCardWriter.FORMATS[0])
                    && !dataFormat.equals(VCardWriter.FORMATS[1])) {
                    throw new PIMException("Provided serial format is not supported",
                        PIMException.UNSUPPORTED_VERSION);
                }
                new VCardWriter(os, dataFormat, enc).write(item);
            } else if (item instanceof Event || item instanceof ToDo) {
                if (!dataFormat.equals(VCalendarWriter.FORMATS[0])) {
                    throw new PIMException("VCALENDAR version incorrect",
                        PIMException.UNSUPPORTED_VERSION);
                }
                new VCalendarWriter(os, enc).write(item);
            }
        } catch (UnsupportedEncodingException e) {
            throw e;  // the writers make their converter before they write a byte
        } catch (IOException e) {
            throw new PIMException("IO Error", PIMException.GENERAL_ERROR);
        }
    }

    /** Whether the store takes the repeat-rule field for some frequency. */
    public static boolean isSupportedRepeatField(int field) {
        if (field == 0) {
            return true;
        }
        int[] freqs = {16, 17, 18, 19};
        for (int f = 0; f < freqs.length; f++) {
            int[] fields = PimNative.supportedRepeatRuleFields(2, freqs[f]);
            if (fields.length == 1 && fields[0] == 0) {
                return true;
            }
            for (int i = 0; i < fields.length; i++) {
                if (fields[i] == field) {
                    return true;
                }
            }
        }
        return false;
    }

    static int typeOf(PIMItem item) {
        if (item instanceof Contact) {
            return 1;
        }
        return item instanceof Event ? 2 : 3;
    }

}

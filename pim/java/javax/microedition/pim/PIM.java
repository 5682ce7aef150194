package javax.microedition.pim;

import java.io.InputStream;
import java.io.OutputStream;

import com.mivo.pim.PIMImpl;

public abstract class PIM {
    public static final int CONTACT_LIST = 1;
    public static final int EVENT_LIST = 2;
    public static final int TODO_LIST = 3;
    public static final int READ_ONLY = 1;
    public static final int WRITE_ONLY = 2;
    public static final int READ_WRITE = 3;

    // Made by the first getInstance: making it opens and reads the contact store, which a run
    // that never asks for it should not pay for at its start.
    private static PIM instance;

    protected PIM() {
    }

    public static synchronized PIM getInstance() {
        if (instance == null) {
            instance = new PIMImpl();
        }
        return instance;
    }

    public abstract PIMList openPIMList(int pimListType, int mode) throws PIMException;

    public abstract PIMList openPIMList(int pimListType, int mode, String name) throws PIMException;

    public abstract String[] listPIMLists(int pimListType);

    public abstract PIMItem[] fromSerialFormat(InputStream is, String enc)
        throws PIMException, java.io.UnsupportedEncodingException;

    public abstract void toSerialFormat(PIMItem item, OutputStream os, String enc, String dataFormat)
        throws PIMException, java.io.UnsupportedEncodingException;

    public abstract String[] supportedSerialFormats(int pimListType);
}

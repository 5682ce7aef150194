package com.mivo.pim;

import java.io.IOException;
import java.io.OutputStream;

import javax.microedition.pim.Contact;
import javax.microedition.pim.PIMItem;

/** A contact as vCard 2.1 or 3.0 text. */
final class VCardWriter {
    static final String[] FORMATS = {"VCARD/2.1", "VCARD/3.0"};

    private final PropertyWriter out;

    VCardWriter(OutputStream os, String dataFormat, String encoding) throws IOException {
        out = new PropertyWriter(os, encoding, dataFormat.equals(FORMATS[1]));
    }

    void write(PIMItem item) throws IOException {
        out.raw("BEGIN: VCARD\r\nVERSION: " + (out.v30 ? "3.0" : "2.1") + "\r\n");
        String[] categories = item.getCategories();
        if (categories.length > 0) {
            out.property(out.v30 ? "CATEGORIES" : "X-MIVO-CATEGORIES", "",
                out.v30 ? joinedList(categories) : out.structured(categories));
        }
        int[] fields = item.getFields();
        for (int i = 0; i < fields.length; i++) {
            writeField(item, fields[i]);
        }
        out.raw("END: VCARD\r\n");
        out.flush();
    }

    private String joinedList(String[] values) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < values.length; i++) {
            if (i > 0) {
                sb.append(',');
            }
            sb.append(out.text(values[i], true));
        }
        return sb.toString();
    }

    private String propertyName(int field) {
        switch (field) {
        case Contact.ADDR: return "ADR";
        case Contact.BIRTHDAY: return "BDAY";
        case Contact.CLASS: return out.v30 ? "CLASS" : "X-MIVO-CLASS";
        case Contact.EMAIL: return "EMAIL";
        case Contact.FORMATTED_ADDR: return "LABEL";
        case Contact.FORMATTED_NAME: return "FN";
        case Contact.NAME: return "N";
        case Contact.NICKNAME: return "NICKNAME";
        case Contact.NOTE: return "NOTE";
        case Contact.ORG: return "ORG";
        case Contact.PHOTO: return "PHOTO";
        case Contact.PHOTO_URL: return "PHOTO;VALUE=URL";
        case Contact.PUBLIC_KEY: return "KEY";
        case Contact.PUBLIC_KEY_STRING: return "X-MIVO-KEY-STR";
        case Contact.REVISION: return "REV";
        case Contact.TEL: return "TEL";
        case Contact.TITLE: return "TITLE";
        case Contact.UID: return "UID";
        case Contact.URL: return "URL";
        default: return null;
        }
    }

    private static final int[] ADDR_ORDER = {Contact.ATTR_HOME, Contact.ATTR_WORK, Contact.ATTR_PREFERRED};
    private static final String[] ADDR_WORDS = {"HOME", "WORK", "PREF"};
    private static final int[] EMAIL_ORDER = {Contact.ATTR_PREFERRED, Contact.ATTR_HOME, Contact.ATTR_WORK};
    private static final String[] EMAIL_WORDS = {"PREF", "HOME", "WORK"};
    private static final int[] TEL_ORDER = {
        Contact.ATTR_PREFERRED, Contact.ATTR_HOME, Contact.ATTR_WORK, Contact.ATTR_FAX,
        Contact.ATTR_MOBILE, Contact.ATTR_PAGER, Contact.ATTR_AUTO, Contact.ATTR_SMS};
    private static final String[] TEL_WORDS = {"PREF", "HOME", "WORK", "FAX", "CELL", "PAGER", "CAR", "MSG"};

    private String parameters(int field, int attributes) {
        int[] order;
        String[] words;
        switch (field) {
        case Contact.ADDR: case Contact.FORMATTED_ADDR: order = ADDR_ORDER; words = ADDR_WORDS; break;
        case Contact.EMAIL: order = EMAIL_ORDER; words = EMAIL_WORDS; break;
        case Contact.TEL: order = TEL_ORDER; words = TEL_WORDS; break;
        default: order = new int[0]; words = null; break;
        }
        String sep = out.v30 ? "," : ";";
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < order.length; i++) {
            if ((attributes & order[i]) != 0) {
                sb.append(sep).append(words[i]);
            }
        }
        String text = sb.toString();
        if (out.v30 && text.length() > 0) {
            text = ";TYPE=" + text.substring(1);
        }
        if (field == Contact.PHOTO || field == Contact.PUBLIC_KEY) {
            text += out.v30 ? ";ENCODING=b" : ";ENCODING=BASE64";
        }
        return text;
    }

    private String valueText(PIMItem item, int field, int index) {
        switch (field) {
        case Contact.ADDR: case Contact.NAME:
            return out.structured(item.getStringArray(field, index));
        case Contact.BIRTHDAY: case Contact.REVISION:
            // UTC with its "Z": a date alone would be read back in the local zone, a day early
            // east of UTC.
            return PimDates.dateTimeText(item.getDate(field, index));
        case Contact.CLASS:
            return VCalendarWriter.classText(item.getInt(field, index));
        case Contact.PHOTO: case Contact.PUBLIC_KEY:
            return Base64.encode(item.getBinary(field, index));
        default:
            return out.text(item.getString(field, index), false);
        }
    }

    private void writeField(PIMItem item, int field) throws IOException {
        String name = propertyName(field);
        if (name == null) {
            return; // extended fields have no vCard property
        }
        int n = item.countValues(field);
        for (int i = 0; i < n; i++) {
            String value = valueText(item, field, i);
            if (value != null) {
                out.property(name, parameters(field, item.getAttributes(field, i)), value);
            }
        }
    }
}

package com.mivo.pim;

import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.util.Date;
import java.util.Enumeration;
import java.util.Vector;

import javax.microedition.pim.PIMItem;
import javax.microedition.pim.RepeatRule;

/**
 * An item's field records as the store's commit reads them (pim/native/item_commit.h): every
 * field the item's list supports, with its values (also the fields without values, which the
 * commit clears), then the event's repeat rule. Big-endian: int field count; per field int id,
 * byte data type, int value count, per value int attributes and the value; then byte 1 and the
 * rule's fields (int count, per field int id and long value) and its exception dates (int count,
 * longs), or byte 0.
 */
final class FieldRecords {
    private FieldRecords() {
    }

    static byte[] of(PIMItemImpl item, RepeatRule rule) {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream(256);
        DataOutputStream out = new DataOutputStream(bytes);
        try {
            FieldValues[] values = item.values;
            int n = 0;
            for (int i = 0; i < values.length; i++) {
                if (values[i] != null) {
                    n++;
                }
            }
            out.writeInt(n);
            for (int i = 0; i < values.length; i++) {
                if (values[i] != null) {
                    writeField(out, item, values[i]);
                }
            }
            if (rule == null) {
                out.writeByte(0);
            } else {
                out.writeByte(1);
                int[] fields = rule.getFields();
                out.writeInt(fields.length);
                for (int i = 0; i < fields.length; i++) {
                    out.writeInt(fields[i]);
                    out.writeLong(fields[i] == RepeatRule.END ? rule.getDate(fields[i]) : rule.getInt(fields[i]));
                }
                Vector except = new Vector();
                for (Enumeration e = rule.getExceptDates(); e.hasMoreElements();) {
                    except.addElement(e.nextElement());
                }
                out.writeInt(except.size());
                for (int i = 0; i < except.size(); i++) {
                    out.writeLong(((Date) except.elementAt(i)).getTime());
                }
            }
            out.flush();
        } catch (IOException e) {
            // a ByteArrayOutputStream does not fail
        }
        return bytes.toByteArray();
    }

    private static void writeText(DataOutputStream out, String s) throws IOException {
        if (s == null) {
            out.writeByte(0);
            return;
        }
        byte[] b = s.getBytes("UTF-8");
        out.writeByte(1);
        out.writeInt(b.length);
        out.write(b);
    }

    private static void writeField(DataOutputStream out, PIMItemImpl item, FieldValues v)
        throws IOException {
        int field = v.field;
        int count = v.count;
        out.writeInt(field);
        out.writeByte(v.dataType);
        out.writeInt(count);
        for (int i = 0; i < count; i++) {
            out.writeInt(v.getAttributes(i));
            switch (v.dataType) {
            case PIMItem.BINARY: {
                byte[] b = item.getBinary(field, i);
                out.writeInt(b.length);
                out.write(b);
                break;
            }
            case PIMItem.BOOLEAN:
                out.writeByte(item.getBoolean(field, i) ? 1 : 0);
                break;
            case PIMItem.DATE:
                out.writeLong(item.getDate(field, i));
                break;
            case PIMItem.INT:
                out.writeInt(item.getInt(field, i));
                break;
            case PIMItem.STRING:
                writeText(out, item.getString(field, i));
                break;
            default: {
                String[] a = item.getStringArray(field, i);
                out.writeInt(a.length);
                for (int k = 0; k < a.length; k++) {
                    writeText(out, a[k]);
                }
                break;
            }
            }
        }
    }
}

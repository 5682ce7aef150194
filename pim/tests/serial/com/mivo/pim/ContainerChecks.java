package com.mivo.pim;

import javax.microedition.pim.FieldFullException;

/**
 * The value containers themselves (the store limits every field, so the API never shows their
 * growth): capacities as values are added with and without a limit, the full field, removal,
 * the string array's refusals, and matching (position by position for numbers, by substring
 * for text, attribute words covered).
 */
public final class ContainerChecks {
    static String capacities(StringValues v, int adds) {
        StringBuffer sb = new StringBuffer();
        sb.append(v.values.length);
        for (int i = 0; i < adds; i++) {
            int before = v.values.length;
            try {
                v.add(0, "v" + i);
            } catch (FieldFullException e) {
                sb.append(", full at ").append(i);
                break;
            }
            if (v.values.length != before) {
                sb.append(' ').append(v.values.length);
            }
        }
        return sb.toString() + (v.attributes.length == v.values.length ? "" : " (attribute array differs)");
    }

    static String refusal(StringArrayValues v, String[] value) {
        try {
            v.add(0, value);
            return "added";
        } catch (RuntimeException e) {
            return e.getMessage();
        }
    }

    static IntValues ints(int[] values, int[] attrs) {
        IntValues v = new IntValues(102, Integer.MAX_VALUE);
        for (int i = 0; i < values.length; i++) {
            v.add(attrs[i], values[i]);
        }
        return v;
    }

    static StringValues strings(String[] values, int[] attrs) {
        StringValues v = new StringValues(115, Integer.MAX_VALUE);
        for (int i = 0; i < values.length; i++) {
            v.add(attrs[i], values[i]);
        }
        return v;
    }

    public static void run() {
        System.out.println("== containers");
        System.out.println("no limit, 40 values: capacities " + capacities(new StringValues(105, Integer.MAX_VALUE), 40));
        System.out.println("limit 20: capacities " + capacities(new StringValues(105, 20), 25));
        System.out.println("limit 1: capacities " + capacities(new StringValues(105, 1), 3));
        StringValues three = strings(new String[] {"a", "b", "c"}, new int[] {1, 2, 4});
        three.remove(0);
        System.out.println("remove(0) of a b c: " + three.get(0) + " " + three.get(1) + ", attributes "
            + three.getAttributes(0) + " " + three.getAttributes(1) + ", count " + three.count
            + ", freed slot " + three.values[2]);
        StringArrayValues names = new StringArrayValues(106, 3, 5);
        System.out.println("string array of 4: " + refusal(names, new String[4]) + "; of 5 nulls: "
            + refusal(names, new String[5]) + "; of 4 with one set: " + refusal(names, new String[] {"x", null, null, null}));

        // Numbers: position by position over both counts; a matching item holding more values
        // than the candidate does not match (and reads nothing past the candidate's values).
        int[] none = {0, 0, 0};
        System.out.println("ints {5} against {5, 6}: " + ints(new int[] {5}, none).matches(ints(new int[] {5, 6}, none))
            + "; {5, 6} against {5}: " + ints(new int[] {5, 6}, none).matches(ints(new int[] {5}, none))
            + "; {5} against {}: " + ints(new int[] {5}, none).matches(ints(new int[0], none)));
        System.out.println("attributes HOME|WORK cover HOME: " + ints(new int[] {1}, new int[] {8 | 512}).matches(ints(new int[] {1}, new int[] {8}))
            + "; HOME covers WORK: " + ints(new int[] {1}, new int[] {8}).matches(ints(new int[] {1}, new int[] {512}))
            + "; bits above 16 are not compared: " + ints(new int[] {1}, new int[] {0}).matches(ints(new int[] {1}, new int[] {0x10000})));
        StringValues candidate = strings(new String[] {"John Smith", "+1 555"}, new int[] {0, 8});
        System.out.println("text SMI: " + candidate.matches(strings(new String[] {"SMI"}, new int[] {0}))
            + "; empty text: " + candidate.matches(strings(new String[] {""}, new int[] {512}))
            + "; 555 as WORK: " + candidate.matches(strings(new String[] {"555"}, new int[] {512}))
            + "; 555 as HOME: " + candidate.matches(strings(new String[] {"555"}, new int[] {8})));
    }
}

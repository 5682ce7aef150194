import java.util.Calendar;
import java.util.Date;
import java.util.Enumeration;
import java.util.TimeZone;

import javax.microedition.pim.FieldEmptyException;
import javax.microedition.pim.RepeatRule;

/**
 * Repeat-rule expansion against dates computed with Python's datetime (expected.py prints the
 * expectation and, with --java, the case table below), then the rule's field checks.
 */
public class Repeat {
    // name, start, subset beginning, subset end, {field, value, ...}, exception dates (UTC ms).
    private static final Object[][] CASES = {
        {"daily every 3 days", new Long(1704099600000L), new Long(1704412800000L), new Long(1705708800000L), new long[] {0L, 16L, 128L, 3L},
         new long[] {}},
        {"daily count 5 from the 4th day", new Long(1704099600000L), new Long(1704326400000L), new Long(1706745600000L), new long[] {0L, 16L, 32L, 5L},
         new long[] {}},
        {"daily with exceptions", new Long(1709294400000L), new Long(1709251200000L), new Long(1709766000000L), new long[] {0L, 16L},
         new long[] {1709380800000L, 1709553601000L}},
        {"weekly MO WE every 2 weeks", new Long(1704276000000L), new Long(1704067200000L), new Long(1707955200000L), new long[] {0L, 17L, 2L, 40960L, 128L, 2L},
         new long[] {}},
        {"weekly on the start's weekday, end", new Long(1709022600000L), new Long(1704067200000L), new Long(1735603200000L), new long[] {0L, 17L, 64L, 1712046600000L},
         new long[] {}},
        {"monthly on the 31st", new Long(1706684400000L), new Long(1704067200000L), new Long(1735689599000L), new long[] {0L, 18L, 1L, 31L},
         new long[] {}},
        {"monthly last Friday until end of 2024", new Long(1704132000000L), new Long(1704067200000L), new Long(1748736000000L), new long[] {0L, 18L, 2L, 2048L, 16L, 32L, 64L, 1735603200000L},
         new long[] {}},
        {"monthly second Tuesday every 2 months", new Long(1704790800000L), new Long(1704067200000L), new Long(1735603200000L), new long[] {0L, 18L, 2L, 16384L, 16L, 2L, 128L, 2L},
         new long[] {}},
        {"monthly on the start's day", new Long(1701324000000L), new Long(1698796800000L), new Long(1717200000000L), new long[] {0L, 18L},
         new long[] {}},
        {"yearly March 15 count 4", new Long(1584273600000L), new Long(1577836800000L), new Long(1924905600000L), new long[] {0L, 19L, 1L, 15L, 8L, 524288L, 32L, 4L},
         new long[] {}},
        {"yearly day 60", new Long(1677628800000L), new Long(1672531200000L), new Long(1798675200000L), new long[] {0L, 19L, 4L, 60L},
         new long[] {}},
        {"yearly February 29", new Long(1582970400000L), new Long(1577836800000L), new Long(1988150400000L), new long[] {0L, 19L, 1L, 29L, 8L, 262144L},
         new long[] {}},
        {"yearly last Sunday of March and October", new Long(1585443600000L), new Long(1609459200000L), new Long(1703980800000L), new long[] {0L, 19L, 2L, 65536L, 8L, 67633152L, 16L, 32L},
         new long[] {}},
        {"yearly every 2 years, start's date", new Long(1562252400000L), new Long(1546300800000L), new Long(1893456000000L), new long[] {0L, 19L, 128L, 2L},
         new long[] {}},
        {"before 1970", new Long(-31690800000L), new Long(-31708800000L), new Long(-31363200000L), new long[] {0L, 16L},
         new long[] {}},
    };

    private static String two(int v) {
        return v < 10 ? "0" + v : String.valueOf(v);
    }

    private static String format(long millis) {
        Calendar c = Calendar.getInstance(TimeZone.getTimeZone("UTC"));
        c.setTime(new Date(millis));
        return c.get(Calendar.YEAR) + "-" + two(c.get(Calendar.MONTH) + 1) + "-"
            + two(c.get(Calendar.DAY_OF_MONTH)) + " " + two(c.get(Calendar.HOUR_OF_DAY)) + ":"
            + two(c.get(Calendar.MINUTE)) + ":" + two(c.get(Calendar.SECOND));
    }

    private static void expansions() {
        for (int i = 0; i < CASES.length; i++) {
            Object[] c = CASES[i];
            RepeatRule rule = new RepeatRule();
            long[] fields = (long[]) c[4];
            try {
                for (int k = 0; k < fields.length; k += 2) {
                    if (fields[k] == RepeatRule.END) {
                        rule.setDate(RepeatRule.END, fields[k + 1]);
                    } else {
                        rule.setInt((int) fields[k], (int) fields[k + 1]);
                    }
                }
            } catch (IllegalArgumentException x) {
                // The store keeps no WEEK_IN_MONTH and no DAY_IN_YEAR: rules with them are refused.
                System.out.println(c[0] + ":\n  refused: " + x.getMessage());
                continue;
            }
            long[] exceptions = (long[]) c[5];
            for (int k = 0; k < exceptions.length; k++) {
                rule.addExceptDate(exceptions[k]);
            }
            System.out.println(c[0] + ":");
            Enumeration e = rule.dates(((Long) c[1]).longValue(), ((Long) c[2]).longValue(),
                ((Long) c[3]).longValue());
            while (e.hasMoreElements()) {
                System.out.println("  " + format(((Date) e.nextElement()).getTime()));
            }
        }
        System.out.println("done");
    }

    private static String attempt(Runnable r) {
        try {
            r.run();
            return "ok";
        } catch (RuntimeException e) {
            String name = e.getClass().getName();
            return name.substring(name.lastIndexOf('.') + 1) + ": " + e.getMessage();
        }
    }

    private static void checks() {
        final RepeatRule rule = new RepeatRule();
        System.out.println("DAY_IN_MONTH 32: " + attempt(new Runnable() {
            public void run() { rule.setInt(RepeatRule.DAY_IN_MONTH, 32); } }));
        System.out.println("FREQUENCY 15: " + attempt(new Runnable() {
            public void run() { rule.setInt(RepeatRule.FREQUENCY, 15); } }));
        System.out.println("field 3: " + attempt(new Runnable() {
            public void run() { rule.setInt(3, 1); } }));
        System.out.println("COUNT unset: " + attempt(new Runnable() {
            public void run() { rule.getInt(RepeatRule.COUNT); } }));
        System.out.println("getDate(COUNT): " + attempt(new Runnable() {
            public void run() { rule.getDate(RepeatRule.COUNT); } }));
        System.out.println("END unset: " + attempt(new Runnable() {
            public void run() { rule.getDate(RepeatRule.END); } }));
        rule.setInt(RepeatRule.FREQUENCY, RepeatRule.DAILY);
        rule.setDate(RepeatRule.END, 1000L * 86400);
        System.out.println("END before start: " + attempt(new Runnable() {
            public void run() { rule.dates(5000L * 86400, 0, 9000L * 86400); } }));
        int[] f = rule.getFields();
        String s = "";
        for (int i = 0; i < f.length; i++) {
            s += " " + f[i];
        }
        System.out.println("fields:" + s);
        RepeatRule copy = new RepeatRule();
        copy.setInt(RepeatRule.FREQUENCY, RepeatRule.DAILY);
        copy.setDate(RepeatRule.END, 1000L * 86400 + 3600000);
        System.out.println("equal on the same day: " + rule.equals(copy));
        copy.addExceptDate(0);
        System.out.println("equal with another exception list: " + rule.equals(copy));
        try {
            new RepeatRule().getInt(RepeatRule.INTERVAL);
        } catch (FieldEmptyException e) {
            System.out.println("FieldEmptyException field " + e.getField());
        }
    }

    public static void main(String[] args) {
        expansions();
        checks();
    }
}

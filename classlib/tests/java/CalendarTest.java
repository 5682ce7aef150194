import java.util.Calendar;
import java.util.Date;
import java.util.TimeZone;

/**
 * Calendar fields in GMT and fixed-offset zones across the Julian-Gregorian switch, times of set
 * fields (lenient), zone ids, and Date.
 */
public class CalendarTest {
    static final int[] FIELDS = {Calendar.YEAR, Calendar.MONTH, Calendar.DAY_OF_MONTH, Calendar.DAY_OF_WEEK,
        Calendar.HOUR_OF_DAY, Calendar.AM_PM, Calendar.HOUR, Calendar.MINUTE, Calendar.SECOND, Calendar.MILLISECOND};

    static String fields(Calendar c) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < FIELDS.length; i++) {
            sb.append(i == 0 ? "" : " ").append(c.get(FIELDS[i]));
        }
        return sb.toString();
    }

    public static void main(String[] args) {
        TimeZone gmt = TimeZone.getTimeZone("GMT");
        Calendar c = Calendar.getInstance(gmt);
        long[] times = {0L, -1L, 86399999L, 951782400000L, -12219292800000L, -12219292800001L, -62135596800000L,
            253402300799999L, 1234567890123L};
        for (int i = 0; i < times.length; i++) {
            c.setTime(new Date(times[i]));
            System.out.println(times[i] + ": " + fields(c));
        }
        // Many times, both ways: fields of a time, and the time of those fields set again.
        long seed = 7;
        long sum = 0;
        int wrongTimes = 0;
        Calendar d = Calendar.getInstance(gmt);
        for (int i = 0; i < 3000; i++) {
            seed = seed * 6364136223846793005L + 1442695040888963407L;
            long t = (seed >>> 20) % 316000000000000L - 60000000000000L;
            c.setTime(new Date(t));
            for (int k = 0; k < FIELDS.length; k++) {
                sum = sum * 31 + c.get(FIELDS[k]);
            }
            d.set(Calendar.YEAR, c.get(Calendar.YEAR));
            d.set(Calendar.MONTH, c.get(Calendar.MONTH));
            d.set(Calendar.DAY_OF_MONTH, c.get(Calendar.DAY_OF_MONTH));
            d.set(Calendar.HOUR_OF_DAY, c.get(Calendar.HOUR_OF_DAY));
            d.set(Calendar.MINUTE, c.get(Calendar.MINUTE));
            d.set(Calendar.SECOND, c.get(Calendar.SECOND));
            d.set(Calendar.MILLISECOND, c.get(Calendar.MILLISECOND));
            if (d.getTime().getTime() != t) {
                wrongTimes++;
            }
        }
        System.out.println("field checksum " + sum + ", times not restored " + wrongTimes);

        // The switch: 15 October 1582 is the day after 4 October 1582.
        Calendar s = Calendar.getInstance(gmt);
        s.set(Calendar.YEAR, 1582);
        s.set(Calendar.MONTH, Calendar.OCTOBER);
        s.set(Calendar.DAY_OF_MONTH, 15);
        s.set(Calendar.HOUR_OF_DAY, 0);
        s.set(Calendar.MINUTE, 0);
        s.set(Calendar.SECOND, 0);
        s.set(Calendar.MILLISECOND, 0);
        long first = s.getTime().getTime();
        s.set(Calendar.DAY_OF_MONTH, 4);
        System.out.println("15 Oct 1582 " + first + ", 4 Oct 1582 a day before: " + (first - s.getTime().getTime()));
        // Lenient: month 13 of 1970 is February 1971.
        Calendar l = Calendar.getInstance(gmt);
        l.setTime(new Date(0));
        l.set(Calendar.MONTH, 13);
        System.out.println("month 13 of 1970: " + l.get(Calendar.YEAR) + " " + l.get(Calendar.MONTH));
        l.set(Calendar.HOUR, 3);
        l.set(Calendar.AM_PM, Calendar.PM);
        System.out.println("3 PM: " + l.get(Calendar.HOUR_OF_DAY));

        String[] ids = {"GMT+5:30", "GMT+0530", "GMT-08", "GMT-8", "GMT+24", "GMT*5", "GMT+5:3", "GMT+123456", "GMT",
            "GMT+00:00"};
        for (int i = 0; i < ids.length; i++) {
            TimeZone z = TimeZone.getTimeZone(ids[i]);
            System.out.println(ids[i] + " -> " + z.getID() + " raw " + z.getRawOffset() + " dst " + z.useDaylightTime());
        }
        System.out.println("UTC -> " + TimeZone.getTimeZone("UTC").getID());
        TimeZone india = TimeZone.getTimeZone("GMT+05:30");
        Calendar z = Calendar.getInstance(india);
        z.setTime(new Date(0));
        System.out.println("epoch in GMT+05:30: " + fields(z));
        z.setTimeZone(TimeZone.getTimeZone("GMT-10"));
        System.out.println("same time in GMT-10: " + fields(z) + " time " + z.getTime().getTime());
        Check[] cases = {
            new Check("getOffset month 12") { Object run() { return new Integer(gmtOffset(12, 1)); } },
            new Check("getOffset 30 February") { Object run() { return new Integer(gmtOffset(1, 30)); } },
            new Check("getOffset 31 January") { Object run() { return new Integer(gmtOffset(0, 31)); } },
            new Check("get(15)") { Object run() { return new Integer(Calendar.getInstance().get(15)); } },
        };
        cases[0].showMessage();
        for (int i = 1; i < cases.length; i++) {
            cases[i].show();
        }
        System.out.println("available " + TimeZone.getAvailableIDs().length + " " + TimeZone.getAvailableIDs()[0]);
        Date a = new Date(5000);
        Date b = new Date(5000);
        System.out.println("Date equals " + a.equals(b) + " hashCode " + a.hashCode() + " " + new Date(-1L << 33).hashCode());
        System.out.println(new Date(0) + " | " + new Date(1234567890123L));
        Calendar x = Calendar.getInstance(gmt);
        Calendar y = Calendar.getInstance(gmt);
        x.setTime(new Date(1000));
        y.setTime(new Date(2000));
        System.out.println("before " + x.before(y) + " after " + x.after(y) + " before(Date) " + x.before(new Date(3000)));
    }

    static int gmtOffset(int month, int day) {
        return TimeZone.getTimeZone("GMT").getOffset(1, 2000, month, day, 1, 0);
    }
}

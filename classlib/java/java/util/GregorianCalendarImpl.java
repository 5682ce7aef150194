package java.util;

/**
 * The calendar of Calendar.getInstance: Julian until 4 October 1582, Gregorian from 15 October
 * 1582 on; lenient (out-of-range fields carry into the next larger unit).
 */
final class GregorianCalendarImpl extends Calendar {
    private static final long MILLIS_PER_DAY = 86400000L;
    /** The Julian day number of 1970-01-01 and of 15 October 1582, the first Gregorian day. */
    private static final long EPOCH_JULIAN_DAY = 2440588L;
    private static final long FIRST_GREGORIAN_JULIAN_DAY = 2299161L;
    /** computeTime's day count of 15 October 1582 and of 1970-01-01. */
    private static final int LAST_JULIAN_COUNT = 614565;
    private static final int EPOCH_COUNT = 755993;

    GregorianCalendarImpl() {
    }

    protected void computeFields() {
        TimeZone zone = getTimeZone();
        int raw = zone.getRawOffset();
        int msOfDay = daysToFields(time + raw);
        int offset = zone.getOffset(1, fields[YEAR], fields[MONTH], fields[DAY_OF_MONTH], fields[DAY_OF_WEEK], msOfDay);
        msOfDay += offset - raw;
        if (msOfDay < 0 || msOfDay >= MILLIS_PER_DAY) {
            msOfDay = daysToFields(time + offset);
        }
        fields[MILLISECOND] = msOfDay % 1000;
        fields[SECOND] = (msOfDay / 1000) % 60;
        fields[MINUTE] = (msOfDay / 60000) % 60;
        fields[HOUR_OF_DAY] = msOfDay / 3600000;
        fields[AM_PM] = fields[HOUR_OF_DAY] / 12;
        fields[HOUR] = fields[HOUR_OF_DAY] % 12;
    }

    protected void computeTime() {
        long y = fields[YEAR];
        long m = fields[MONTH];
        if (m < 2) {
            m += 12;
            y -= 1;
        }
        long days = floorDiv(y * 1461, 4) + ((m - 2) * 153 + 2) / 5 + fields[DAY_OF_MONTH] + 36522;
        if (days > LAST_JULIAN_COUNT) {
            days -= (3 * (y / 100) - 5) >> 2;
        }
        int hour;
        if (isSet[HOUR_OF_DAY]) {
            hour = fields[HOUR_OF_DAY];
        } else if (isSet[HOUR] || isSet[AM_PM]) {
            hour = fields[AM_PM] * 12 + fields[HOUR];
        } else {
            hour = fields[HOUR_OF_DAY];
        }
        isSet[AM_PM] = false;
        isSet[HOUR] = false;
        isSet[HOUR_OF_DAY] = false;
        long msOfDay = ((hour * 60L + fields[MINUTE]) * 60 + fields[SECOND]) * 1000 + fields[MILLISECOND];
        long local = (days - EPOCH_COUNT) * MILLIS_PER_DAY + msOfDay;
        int ms = daysToFields(local);
        time = local - getTimeZone().getOffset(1, fields[YEAR], fields[MONTH], fields[DAY_OF_MONTH],
                fields[DAY_OF_WEEK], ms);
    }

    /** YEAR, MONTH, DAY_OF_MONTH and DAY_OF_WEEK of local milliseconds; answers the milliseconds of the day. */
    private int daysToFields(long local) {
        long day = floorDiv(local, MILLIS_PER_DAY);
        int msOfDay = (int) (local - day * MILLIS_PER_DAY);
        fields[DAY_OF_WEEK] = (int) (day + 4 - floorDiv(day + 4, 7) * 7) + 1;
        long jdn = day + EPOCH_JULIAN_DAY;
        long c;
        long century = 0;
        if (jdn >= FIRST_GREGORIAN_JULIAN_DAY) {
            // Gregorian: 400-year cycles of 146097 days, then the Julian-style arithmetic below.
            long a = jdn + 32044;
            century = floorDiv(4 * a + 3, 146097);
            c = a - floorDiv(146097 * century, 4);
        } else {
            c = jdn + 32082;
        }
        long d = floorDiv(4 * c + 3, 1461);
        long e = c - floorDiv(1461 * d, 4);
        long m = (5 * e + 2) / 153;  // months from March
        fields[DAY_OF_MONTH] = (int) (e - (153 * m + 2) / 5 + 1);
        fields[MONTH] = (int) (m + 2 - 12 * (m / 10));
        fields[YEAR] = (int) (100 * century + d - 4800 + m / 10);
        return msOfDay;
    }

    private static long floorDiv(long a, long b) {
        long q = a / b;
        return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
    }
}

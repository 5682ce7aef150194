package com.mivo.pim;

import java.util.Calendar;
import java.util.Date;
import java.util.TimeZone;

/**
 * Civil dates in UTC by day arithmetic (no Calendar needed on the hot paths of rule expansion),
 * and the date and date-time texts of vCard and vCalendar.
 */
public final class PimDates {
    public static final long DAY_MS = 86400000L;

    private PimDates() {
    }

    /** Days since 1 January 1970 of a proleptic Gregorian date (month 1..12). */
    public static long daysFromCivil(int year, int month, int day) {
        int y = month <= 2 ? year - 1 : year;
        int era = (y >= 0 ? y : y - 399) / 400;
        int yoe = y - era * 400;
        int mp = (month + 9) % 12;
        int doy = (153 * mp + 2) / 5 + day - 1;
        int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return (long) era * 146097 + doe - 719468;
    }

    /** {year, month 1..12, day 1..31} of a day number. */
    public static int[] civilFromDays(long days) {
        long z = days + 719468;
        long era = (z >= 0 ? z : z - 146096) / 146097;
        int doe = (int) (z - era * 146097);
        int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        int mp = (5 * doy + 2) / 153;
        int day = doy - (153 * mp + 2) / 5 + 1;
        int month = mp < 10 ? mp + 3 : mp - 9;
        int year = (int) (yoe + era * 400) + (month <= 2 ? 1 : 0);
        return new int[] {year, month, day};
    }

    /** Day number (floor) of a time in milliseconds. */
    public static long dayOf(long millis) {
        long d = millis / DAY_MS;
        return millis % DAY_MS < 0 ? d - 1 : d;
    }

    /** 1 = Sunday .. 7 = Saturday. */
    public static int weekday(long days) {
        long w = (days + 4) % 7; // 1 January 1970 was a Thursday
        if (w < 0) {
            w += 7;
        }
        return (int) w + 1;
    }

    public static boolean isLeap(int year) {
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    }

    public static int monthLength(int year, int month) {
        switch (month) {
        case 2:
            return isLeap(year) ? 29 : 28;
        case 4: case 6: case 9: case 11:
            return 30;
        default:
            return 31;
        }
    }

    private static void two(StringBuffer sb, int v) {
        if (v < 10) {
            sb.append('0');
        }
        sb.append(v);
    }

    /** "yyyymmdd" in UTC; the year always has four digits. */
    public static String dateText(long millis) {
        int[] ymd = civilFromDays(dayOf(millis));
        StringBuffer sb = new StringBuffer(16);
        int y = ymd[0];
        if (y < 0) {
            sb.append('-');
            y = -y;
        }
        if (y < 1000) {
            sb.append('0');
        }
        if (y < 100) {
            sb.append('0');
        }
        if (y < 10) {
            sb.append('0');
        }
        sb.append(y);
        two(sb, ymd[1]);
        two(sb, ymd[2]);
        return sb.toString();
    }

    /** "yyyymmddThhmmssZ" in UTC. */
    public static String dateTimeText(long millis) {
        long ms = millis - dayOf(millis) * DAY_MS;
        int secs = (int) (ms / 1000);
        StringBuffer sb = new StringBuffer(dateText(millis));
        sb.append('T');
        two(sb, secs / 3600);
        two(sb, secs / 60 % 60);
        two(sb, secs % 60);
        sb.append('Z');
        return sb.toString();
    }

    private static int digits(String s, int from, int to) {
        int v = 0;
        for (int i = from; i < to; i++) {
            char c = s.charAt(i);
            if (c < '0' || c > '9') {
                return -1;
            }
            v = v * 10 + (c - '0');
        }
        return v;
    }

    /**
     * A vCard or vCalendar date or date-time in milliseconds, or Long.MIN_VALUE when the text is
     * not one. Accepts "yyyymmdd", "yyyy-mm-dd" and "yyyymmddThhmmss" with an optional "Z" (and the
     * extended forms with "-" and ":"); times without "Z" and plain dates are local times. The
     * year may be longer than four digits and may carry a sign, as dateText and the store write
     * the years of dates far from ours: every date a field takes comes back.
     */
    public static long parse(String text) {
        StringBuffer sb = new StringBuffer(text.length());
        boolean negative = false;
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == '-' && sb.length() == 0 && !negative) {
                negative = true;
            } else if (c != '-' && c != ':' && c != ' ') {
                sb.append(c);
            }
        }
        String s = sb.toString();
        int dateEnd = s.indexOf('T');
        if (dateEnd < 0) {
            dateEnd = s.length();
        }
        if (dateEnd < 8 || dateEnd > MAX_YEAR_DIGITS + 4) {
            return Long.MIN_VALUE;
        }
        boolean utc = false;
        int hour = 0;
        int minute = 0;
        int second = 0;
        if (dateEnd < s.length()) {
            if (s.length() < dateEnd + 7) {
                return Long.MIN_VALUE;
            }
            hour = digits(s, dateEnd + 1, dateEnd + 3);
            minute = digits(s, dateEnd + 3, dateEnd + 5);
            second = digits(s, dateEnd + 5, dateEnd + 7);
            if (s.length() > dateEnd + 7) {
                char z = s.charAt(dateEnd + 7);
                if (s.length() != dateEnd + 8 || (z != 'Z' && z != 'z')) {
                    return Long.MIN_VALUE;
                }
                utc = true;
            }
        }
        int year = digits(s, 0, dateEnd - 4);
        int month = digits(s, dateEnd - 4, dateEnd - 2);
        int day = digits(s, dateEnd - 2, dateEnd);
        if (year < 0 || month < 1 || month > 12 || day < 1 || day > monthLength(negative ? -year : year, month)
            || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
            return Long.MIN_VALUE;
        }
        if (negative) {
            year = -year;
        }
        long time = hour * 3600000L + minute * 60000L + second * 1000L;
        if (utc) {
            return daysFromCivil(year, month, day) * DAY_MS + time;
        }
        if (year < 1 || year > 9999) {
            // Beyond the calendar's years the zone's standard offset is all that can apply.
            return daysFromCivil(year, month, day) * DAY_MS + time - TimeZone.getDefault().getRawOffset();
        }
        Calendar cal = Calendar.getInstance(TimeZone.getDefault());
        cal.set(Calendar.YEAR, year);
        cal.set(Calendar.MONTH, month - 1);
        cal.set(Calendar.DAY_OF_MONTH, day);
        cal.set(Calendar.HOUR_OF_DAY, hour);
        cal.set(Calendar.MINUTE, minute);
        cal.set(Calendar.SECOND, second);
        cal.set(Calendar.MILLISECOND, 0);
        return cal.getTime().getTime();
    }

    // The years of a long of milliseconds: about 292 million either side of 1970.
    private static final int MAX_YEAR_DIGITS = 9;

    static Date date(long millis) {
        return new Date(millis);
    }
}

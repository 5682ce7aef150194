package javax.microedition.pim;

import java.util.Date;
import java.util.Enumeration;
import java.util.TimeZone;
import java.util.Vector;

import com.mivo.pim.PIMImpl;
import com.mivo.pim.PimDates;

public class RepeatRule {
    public static final int FREQUENCY = 0;
    public static final int DAY_IN_MONTH = 1;
    public static final int DAY_IN_WEEK = 2;
    public static final int DAY_IN_YEAR = 4;
    public static final int MONTH_IN_YEAR = 8;
    public static final int WEEK_IN_MONTH = 16;
    public static final int COUNT = 32;
    public static final int END = 64;
    public static final int INTERVAL = 128;

    public static final int DAILY = 16;
    public static final int WEEKLY = 17;
    public static final int MONTHLY = 18;
    public static final int YEARLY = 19;

    public static final int FIRST = 1;
    public static final int SECOND = 2;
    public static final int THIRD = 4;
    public static final int FOURTH = 8;
    public static final int FIFTH = 16;
    public static final int LAST = 32;
    public static final int SECONDLAST = 64;
    public static final int THIRDLAST = 128;
    public static final int FOURTHLAST = 256;
    public static final int FIFTHLAST = 512;

    public static final int SATURDAY = 0x400;
    public static final int FRIDAY = 0x800;
    public static final int THURSDAY = 0x1000;
    public static final int WEDNESDAY = 0x2000;
    public static final int TUESDAY = 0x4000;
    public static final int MONDAY = 0x8000;
    public static final int SUNDAY = 0x10000;

    public static final int JANUARY = 0x20000;
    public static final int FEBRUARY = 0x40000;
    public static final int MARCH = 0x80000;
    public static final int APRIL = 0x100000;
    public static final int MAY = 0x200000;
    public static final int JUNE = 0x400000;
    public static final int JULY = 0x800000;
    public static final int AUGUST = 0x1000000;
    public static final int SEPTEMBER = 0x2000000;
    public static final int OCTOBER = 0x4000000;
    public static final int NOVEMBER = 0x8000000;
    public static final int DECEMBER = 0x10000000;

    private static final int[] INT_FIELDS = {
        FREQUENCY, DAY_IN_MONTH, DAY_IN_WEEK, DAY_IN_YEAR, MONTH_IN_YEAR, WEEK_IN_MONTH, COUNT,
        INTERVAL};

    // Bits of DAY_IN_WEEK by weekday number 1 (Sunday) .. 7 (Saturday).
    private static final int[] DAY_BITS = {
        0, SUNDAY, MONDAY, TUESDAY, WEDNESDAY, THURSDAY, FRIDAY, SATURDAY};
    private static final int[] FROM_START_BITS = {FIRST, SECOND, THIRD, FOURTH, FIFTH};
    private static final int[] FROM_END_BITS = {LAST, SECONDLAST, THIRDLAST, FOURTHLAST, FIFTHLAST};

    // An expansion never runs over more days than this (about 300 years): a window that wide
    // is refused rather than looped over.
    private static final long MAX_EXPANSION_DAYS = 110000;

    private Vector exceptDates = new Vector(10, 0);
    private int frequency;
    private int count;
    private int interval;
    private int monthInYear;
    private int dayInWeek;
    private int weekInMonth;
    private int dayInMonth;
    private int dayInYear;
    private long end = Long.MIN_VALUE;

    public RepeatRule() {
    }

    private static boolean isIntField(int field) {
        for (int i = 0; i < INT_FIELDS.length; i++) {
            if (INT_FIELDS[i] == field) {
                return true;
            }
        }
        return false;
    }

    private static void checkSupported(int field) {
        if (!PIMImpl.isSupportedRepeatField(field)) {
            throw new IllegalArgumentException("Unsupported field");
        }
    }

    private int value(int field) {
        switch (field) {
        case FREQUENCY: return frequency;
        case DAY_IN_MONTH: return dayInMonth;
        case DAY_IN_WEEK: return dayInWeek;
        case DAY_IN_YEAR: return dayInYear;
        case MONTH_IN_YEAR: return monthInYear;
        case WEEK_IN_MONTH: return weekInMonth;
        case COUNT: return count;
        default: return interval;
        }
    }

    private static boolean validValue(int field, int value) {
        if (value < 1) {
            return false;
        }
        switch (field) {
        case FREQUENCY: return value >= DAILY && value <= YEARLY;
        case DAY_IN_MONTH: return value <= 31;
        case DAY_IN_YEAR: return value <= 366;
        case DAY_IN_WEEK: return (value & ~0x1FC00) == 0;
        case WEEK_IN_MONTH: return (value & ~0x3FF) == 0;
        case MONTH_IN_YEAR: return (value & ~0x1FFE0000) == 0;
        default: return true;
        }
    }

    public int getInt(int field) {
        if (!isIntField(field)) {
            throw new IllegalArgumentException("Invalid field");
        }
        checkSupported(field);
        int v = value(field);
        if (v == 0) {
            throw new FieldEmptyException("Not have any values");
        }
        return v;
    }

    public void setInt(int field, int value) {
        if (!isIntField(field)) {
            throw new IllegalArgumentException("Invalid field");
        }
        checkSupported(field);
        if (!validValue(field, value)) {
            throw new IllegalArgumentException("Invalid value");
        }
        switch (field) {
        case FREQUENCY: frequency = value; break;
        case DAY_IN_MONTH: dayInMonth = value; break;
        case DAY_IN_WEEK: dayInWeek = value; break;
        case DAY_IN_YEAR: dayInYear = value; break;
        case MONTH_IN_YEAR: monthInYear = value; break;
        case WEEK_IN_MONTH: weekInMonth = value; break;
        case COUNT: count = value; break;
        default: interval = value; break;
        }
    }

    public long getDate(int field) {
        if (field != END) {
            throw new IllegalArgumentException("Invalid field data type (int)");
        }
        if (end == Long.MIN_VALUE) {
            throw new FieldEmptyException("Not have any values");
        }
        return end;
    }

    public void setDate(int field, long value) {
        if (field != END) {
            throw new IllegalArgumentException("Invalid field");
        }
        end = value;
    }

    public int[] getFields() {
        int n = 0;
        int[] all = new int[INT_FIELDS.length + 1];
        for (int i = 0; i < INT_FIELDS.length; i++) {
            if (value(INT_FIELDS[i]) != 0) {
                all[n++] = INT_FIELDS[i];
            }
        }
        if (end != Long.MIN_VALUE) {
            all[n++] = END;
        }
        int[] fields = new int[n];
        System.arraycopy(all, 0, fields, 0, n);
        return fields;
    }

    public void addExceptDate(long date) {
        exceptDates.addElement(new Long(date));
    }

    public void removeExceptDate(long date) {
        exceptDates.removeElement(new Long(date));
    }

    public Enumeration getExceptDates() {
        Vector dates = new Vector(exceptDates.size());
        for (int i = 0; i < exceptDates.size(); i++) {
            dates.addElement(new Date(((Long) exceptDates.elementAt(i)).longValue()));
        }
        return dates.elements();
    }

    private boolean isExcepted(long t) {
        for (int i = 0; i < exceptDates.size(); i++) {
            if (((Long) exceptDates.elementAt(i)).longValue() == t) {
                return true;
            }
        }
        return false;
    }

    /**
     * The occurrences from startDate that lie in [subsetBeginning, subsetEnding], as Dates in
     * time order. Every occurrence has the start's local time of day; COUNT counts occurrences
     * from startDate, exception dates (to the millisecond) are neither returned nor counted.
     */
    public Enumeration dates(long startDate, long subsetBeginning, long subsetEnding) {
        if (subsetBeginning > subsetEnding || startDate > subsetEnding) {
            throw new IllegalArgumentException("ending date is greater than starting date");
        }
        if (end != Long.MIN_VALUE && end < subsetEnding) {
            subsetEnding = end;
            if (startDate > subsetEnding) {
                throw new IllegalArgumentException("ending date is greater than starting date");
            }
        }
        Vector results = new Vector();
        // Days, weekdays and months are the device's local ones: a Monday event at 22:00 in a
        // zone west of UTC recurs on Mondays, not on the UTC day it falls on.
        long zone = TimeZone.getDefault().getRawOffset();
        long startDay = PimDates.dayOf(startDate + zone);
        long timeOfDay = startDate + zone - startDay * PimDates.DAY_MS;
        long lastDay = PimDates.dayOf(subsetEnding + zone);
        if (lastDay - startDay > MAX_EXPANSION_DAYS) {
            lastDay = startDay + MAX_EXPANSION_DAYS;
        }
        int[] start = PimDates.civilFromDays(startDay);
        int remaining = count;
        for (long day = startDay; day <= lastDay; day++) {
            long t = day * PimDates.DAY_MS + timeOfDay - zone;
            if (t > subsetEnding) {
                break;
            }
            if (!occursOn(day, startDay, start) || isExcepted(t)) {
                continue;
            }
            if (t >= subsetBeginning) {
                results.addElement(new Date(t));
            }
            if (count > 0 && --remaining == 0) {
                break;
            }
        }
        return results.elements();
    }

    private boolean occursOn(long day, long startDay, int[] start) {
        int step = interval > 0 ? interval : 1;
        int[] ymd = PimDates.civilFromDays(day);
        int weekday = PimDates.weekday(day);
        switch (frequency) {
        case WEEKLY: {
            // Weeks counted from the Sunday of the start's week.
            long weekStart = startDay - (PimDates.weekday(startDay) - 1);
            if (((day - weekStart) / 7) % step != 0) {
                return false;
            }
            int days = dayInWeek != 0 ? dayInWeek : DAY_BITS[PimDates.weekday(startDay)];
            return (days & DAY_BITS[weekday]) != 0;
        }
        case MONTHLY: {
            int months = (ymd[0] - start[0]) * 12 + ymd[1] - start[1];
            if (months % step != 0) {
                return false;
            }
            return matchesInMonth(ymd, weekday, start[2]);
        }
        case YEARLY: {
            if ((ymd[0] - start[0]) % step != 0) {
                return false;
            }
            if (dayInYear != 0) {
                long doy = day - PimDates.daysFromCivil(ymd[0], 1, 1) + 1;
                return doy == dayInYear && (monthInYear == 0 || monthMatches(ymd[1]))
                    && (dayInMonth == 0 || dayInMonth == ymd[2]);
            }
            int months = monthInYear != 0 ? monthInYear : JANUARY << (start[1] - 1);
            if (!monthMatchesIn(months, ymd[1])) {
                return false;
            }
            return matchesInMonth(ymd, weekday, start[2]);
        }
        default: // DAILY, or no frequency
            return (day - startDay) % step == 0;
        }
    }

    private boolean monthMatches(int month) {
        return monthMatchesIn(monthInYear, month);
    }

    private static boolean monthMatchesIn(int months, int month) {
        return (months & (JANUARY << (month - 1))) != 0;
    }

    // A day of a month selected by the rule: by day of month, by weekday (and its position in
    // the month), or on the start's day of month when the rule names neither.
    private boolean matchesInMonth(int[] ymd, int weekday, int startDayOfMonth) {
        if (dayInMonth != 0) {
            return ymd[2] == dayInMonth;
        }
        if (dayInWeek == 0) {
            return ymd[2] == startDayOfMonth;
        }
        if ((dayInWeek & DAY_BITS[weekday]) == 0) {
            return false;
        }
        if (weekInMonth == 0) {
            return true;
        }
        int fromStart = (ymd[2] - 1) / 7;
        int fromEnd = (PimDates.monthLength(ymd[0], ymd[1]) - ymd[2]) / 7;
        return (weekInMonth & FROM_START_BITS[fromStart]) != 0
            || (weekInMonth & FROM_END_BITS[fromEnd]) != 0;
    }

    private static boolean sameDay(long a, long b) {
        long zone = TimeZone.getDefault().getRawOffset(); // the calendar day where the device is
        return PimDates.dayOf(a + zone) == PimDates.dayOf(b + zone);
    }

    public boolean equals(Object obj) {
        if (!(obj instanceof RepeatRule)) {
            return false;
        }
        RepeatRule other = (RepeatRule) obj;
        for (int i = 0; i < INT_FIELDS.length; i++) {
            if (value(INT_FIELDS[i]) != other.value(INT_FIELDS[i])) {
                return false;
            }
        }
        if ((end == Long.MIN_VALUE) != (other.end == Long.MIN_VALUE)
            || (end != Long.MIN_VALUE && !sameDay(end, other.end))) {
            return false;
        }
        if (exceptDates.size() != other.exceptDates.size()) {
            return false;
        }
        for (int i = 0; i < exceptDates.size(); i++) {
            long a = ((Long) exceptDates.elementAt(i)).longValue();
            long b = ((Long) other.exceptDates.elementAt(i)).longValue();
            if (!sameDay(a, b)) {
                return false;
            }
        }
        return true;
    }

    public int hashCode() {
        return frequency * 31 + count * 7 + interval;
    }
}

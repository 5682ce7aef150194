package java.util;

/**
 * A time zone. The only kind there is: a fixed offset from GMT, never daylight saving. The
 * default comes from the property "com.mivo.system.timezone" (GMT when absent). Slots after
 * Object's: getOffset (3), getRawOffset (4), useDaylightTime (5), getID (6).
 */
public abstract class TimeZone {
    private static TimeZone[] available;
    private static TimeZone defaultZone;
    private static TimeZone gmt;
    private static String[] availableIds;

    public TimeZone() {
    }

    public abstract int getOffset(int era, int year, int month, int day, int dayOfWeek, int millis);

    public abstract int getRawOffset();

    public abstract boolean useDaylightTime();

    public String getID() {
        return null;
    }

    /**
     * A zone of the table by id, else "GMT" followed by a sign, hours (0-23) and optionally
     * minutes (0-59, after a ':' or as the last two digits); anything else gives GMT. Never null.
     */
    public static synchronized TimeZone getTimeZone(String ID) {
        if (ID == null) {
            throw new NullPointerException();
        }
        int count = availableZones().length;
        for (int i = 0; i < count; i++) {
            if (ID.equals(available[i].getID())) {
                return available[i];
            }
        }
        int minutes = parseOffset(ID);
        if (minutes == Integer.MIN_VALUE) {
            if (gmt == null) {
                gmt = getTimeZone("GMT");
            }
            return gmt;
        }
        return new FixedOffsetTimeZone(null, minutes);
    }

    /** The offset in minutes of a "GMT+h[h][[:]mm]" id, or Integer.MIN_VALUE. */
    private static int parseOffset(String id) {
        int n = id.length();
        if (n < 5 || !id.startsWith("GMT")) {
            return Integer.MIN_VALUE;
        }
        char sign = id.charAt(3);
        if (sign != '+' && sign != '-') {
            return Integer.MIN_VALUE;
        }
        int colon = id.indexOf(':');
        String hours;
        String minutes = "0";
        if (colon == 5 || colon == 6) {
            if (n != colon + 3) {
                return Integer.MIN_VALUE;
            }
            hours = id.substring(4, colon);
            minutes = id.substring(colon + 1);
        } else if (colon >= 0) {
            return Integer.MIN_VALUE;
        } else if (n <= 6) {
            hours = id.substring(4);
        } else if (n <= 8) {
            hours = id.substring(4, n - 2);
            minutes = id.substring(n - 2);
        } else {
            return Integer.MIN_VALUE;
        }
        try {
            int h = Integer.parseInt(hours);
            int m = Integer.parseInt(minutes);
            if (h < 0 || h > 23 || m < 0 || m > 59) {
                return Integer.MIN_VALUE;
            }
            int total = h * 60 + m;
            return sign == '-' ? -total : total;
        } catch (NumberFormatException e) {
            return Integer.MIN_VALUE;
        }
    }

    public static synchronized TimeZone getDefault() {
        if (defaultZone == null) {
            String id = System.getProperty("com.mivo.system.timezone");
            defaultZone = getTimeZone(id == null ? "GMT" : id);
        }
        return defaultZone;
    }

    public static synchronized String[] getAvailableIDs() {
        if (availableIds == null) {
            int count = availableZones().length;
            availableIds = new String[count];
            for (int i = 0; i < count; i++) {
                availableIds[i] = available[i].getID();
            }
        }
        return availableIds;
    }

    private static TimeZone[] availableZones() {
        if (available == null) {
            available = new TimeZone[] {new FixedOffsetTimeZone("GMT", 0)};
        }
        return available;
    }
}

/** A fixed offset from GMT in minutes, east positive. */
final class FixedOffsetTimeZone extends TimeZone {
    private static final byte[] LONGEST_MONTH = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    private static final int MILLIS_PER_DAY = 86400000;

    private final String id;
    private final int offsetMinutes;

    FixedOffsetTimeZone(String id, int offsetMinutes) {
        this.id = id;
        this.offsetMinutes = offsetMinutes;
    }

    public int getOffset(int era, int year, int month, int day, int dayOfWeek, int millis) {
        if (month < 0 || month > 11) {
            throw new IllegalArgumentException("Illegal month " + month);
        }
        if (era < 0 || era > 1 || day < 1 || day > LONGEST_MONTH[month] || dayOfWeek < 1 || dayOfWeek > 7
                || millis < 0 || millis >= MILLIS_PER_DAY) {
            throw new IllegalArgumentException();
        }
        return getRawOffset();
    }

    public int getRawOffset() {
        return offsetMinutes * 60000;
    }

    public boolean useDaylightTime() {
        return false;
    }

    /** The stored id, else "GMT+hh:mm" (or '-') made from the offset. */
    public String getID() {
        if (id != null) {
            return id;
        }
        int minutes = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
        StringBuffer sb = new StringBuffer("GMT").append(offsetMinutes < 0 ? '-' : '+');
        Date.twoDigits(sb, minutes / 60).append(':');
        return Date.twoDigits(sb, minutes % 60).toString();
    }
}

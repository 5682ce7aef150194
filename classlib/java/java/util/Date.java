package java.util;

/** A point in time: milliseconds since 1970-01-01 00:00 GMT. Slots after Object's: getTime (3), setTime (4). */
public class Date {
    private long time;

    public Date() {
        this(System.currentTimeMillis());
    }

    public Date(long date) {
        time = date;
    }

    public long getTime() {
        return time;
    }

    public void setTime(long time) {
        this.time = time;
    }

    public boolean equals(Object obj) {
        return obj == this || obj instanceof Date && ((Date) obj).getTime() == getTime();
    }

    public int hashCode() {
        long t = getTime();
        return (int) t ^ (int) (t >> 32);
    }

    /** "Thu Jan 01 00:00:00 GMT 1970", in the default time zone. */
    public String toString() {
        Calendar c = Calendar.getInstance();
        c.setTime(this);
        StringBuffer sb = new StringBuffer(28);
        int day = c.get(Calendar.DAY_OF_WEEK) - 1;
        int month = c.get(Calendar.MONTH);
        sb.append("Sun Mon Tue Wed Thu Fri Sat ".substring(4 * day, 4 * day + 4));
        sb.append("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec ".substring(4 * month, 4 * month + 4));
        twoDigits(sb, c.get(Calendar.DAY_OF_MONTH)).append(' ');
        twoDigits(sb, c.get(Calendar.HOUR_OF_DAY)).append(':');
        twoDigits(sb, c.get(Calendar.MINUTE)).append(':');
        twoDigits(sb, c.get(Calendar.SECOND)).append(' ');
        int year = c.get(Calendar.YEAR);
        sb.append(c.getTimeZone().getID()).append(' ').append(year < 0 ? -year : year);
        return sb.toString();
    }

    static StringBuffer twoDigits(StringBuffer sb, int v) {
        if (v < 10) {
            sb.append('0');
        }
        return sb.append(v);
    }
}

package javax.microedition.lcdui;

import java.util.Calendar;
import java.util.Date;
import java.util.TimeZone;

/**
 * A date, a time of day or both, in the field's time zone. The stored date is normalised for
 * the mode: a DATE keeps midnight, a TIME keeps 1 January 1970, and every mode drops seconds.
 */
public class DateField extends Item {
    public static final int DATE = 1;
    public static final int TIME = 2;
    public static final int DATE_TIME = 3;

    static final long DAY_MILLIS = 86400000L;

    int inputMode;
    boolean initialized;
    Calendar calendar;

    public DateField(String label, int mode) {
        this(label, mode, null);
    }

    public DateField(String label, int mode, TimeZone timeZone) {
        super(label);
        if (mode < DATE || mode > DATE_TIME) {
            throw new IllegalArgumentException();
        }
        inputMode = mode;
        calendar = Calendar.getInstance(timeZone == null ? TimeZone.getDefault() : timeZone);
    }

    public Date getDate() {
        synchronized (Display.lcduiLock) {
            return initialized ? new Date(calendar.getTime().getTime()) : null;
        }
    }

    public void setDate(Date date) {
        synchronized (Display.lcduiLock) {
            applyDate(date);
            valueChanged();
        }
    }

    public int getInputMode() {
        return inputMode;
    }

    public void setInputMode(int mode) {
        if (mode < DATE || mode > DATE_TIME) {
            throw new IllegalArgumentException();
        }
        synchronized (Display.lcduiLock) {
            inputMode = mode;
            applyDate(initialized ? calendar.getTime() : null);
            valueChanged();
        }
    }

    void setDateInternal(Date d) {
        synchronized (Display.lcduiLock) {
            applyDate(d);
        }
        fireItemStateChanged();
    }

    /** The date rule: store and normalise for the mode; null leaves the field without a date. */
    private void applyDate(Date d) {
        initialized = false;
        if (d == null) {
            return;
        }
        long t = d.getTime();
        calendar.setTime(new Date(t));
        if (inputMode == TIME) {
            initialized = t <= System.currentTimeMillis() + DAY_MILLIS;
            calendar.set(Calendar.YEAR, 1970);
            calendar.set(Calendar.MONTH, Calendar.JANUARY);
            calendar.set(Calendar.DAY_OF_MONTH, 1);
        } else if (inputMode == DATE) {
            calendar.set(Calendar.HOUR_OF_DAY, 0);
            calendar.set(Calendar.MINUTE, 0);
            initialized = true;
        } else {
            initialized = true;
        }
        calendar.set(Calendar.SECOND, 0);
        calendar.set(Calendar.MILLISECOND, 0);
    }

    /** The field's time in milliseconds and its zone's offset then, for the native picker. */
    long timeMillis() {
        return calendar.getTime().getTime();
    }

    int zoneOffset() {
        return calendar.getTimeZone().getRawOffset();
    }
}

package com.mivo.pim;

import java.util.Date;
import java.util.Enumeration;
import java.util.Vector;

import javax.microedition.pim.Event;
import javax.microedition.pim.EventList;
import javax.microedition.pim.PIMException;
import javax.microedition.pim.RepeatRule;

/** The event list and its search by date, repeat rules expanded. */
public final class EventListImpl extends PIMListImpl implements EventList {
    public EventListImpl(String name) {
        super(name, 2);
    }

    public Event importEvent(Event item) {
        return (Event) importItem((EventImpl) item);
    }

    public Event createEvent() {
        return (Event) newItem();
    }

    public void removeEvent(Event item) throws PIMException {
        removeItem(item, null);
    }

    public int[] getSupportedRepeatRuleFields(int frequency) {
        if (frequency < RepeatRule.DAILY || frequency > RepeatRule.YEARLY) {
            throw new IllegalArgumentException("Unsupported frequency: " + frequency);
        }
        return PimNative.supportedRepeatRuleFields(2, frequency);
    }

    public Enumeration items(int searchType, long startDate, long endDate, boolean initialEventOnly)
        throws PIMException {
        if (startDate > endDate) {
            throw new IllegalArgumentException("ending date is greater than starting date");
        }
        checkReadable();
        checkOpen();
        if (searchType < STARTING || searchType > OCCURRING) {
            throw new IllegalArgumentException("Invalid search type");
        }
        Vector found = new Vector();
        Vector times = new Vector();
        Enumeration all = new ItemEnumeration(this, ItemEnumeration.ALL);
        while (all.hasMoreElements()) {
            EventImpl event = (EventImpl) all.nextElement();
            long t = occurrence(event, searchType, startDate, endDate, initialEventOnly);
            if (t != Long.MIN_VALUE) {
                // Insert after every event of an equal or earlier time: a stable order by time.
                int at = times.size();
                while (at > 0 && ((Long) times.elementAt(at - 1)).longValue() > t) {
                    at--;
                }
                found.insertElementAt(event, at);
                times.insertElementAt(new Long(t), at);
            }
        }
        return found.elements();
    }

    private static boolean inWindow(int type, long s, long e, long a, long b) {
        switch (type) {
        case STARTING: return a <= s && s <= b;
        case ENDING: return a <= e && e <= b;
        default: return s <= b && e >= a;
        }
    }

    /** The time of the event's first occurrence that the window takes, or Long.MIN_VALUE. */
    private static long occurrence(EventImpl event, int type, long a, long b, boolean initialOnly) {
        boolean hasStart = event.countValues(Event.START) > 0;
        boolean hasEnd = event.countValues(Event.END) > 0;
        if (!hasStart && !hasEnd) {
            return Long.MIN_VALUE;
        }
        long start = hasStart ? event.getDate(Event.START, 0) : event.getDate(Event.END, 0);
        long end = hasEnd ? event.getDate(Event.END, 0) : start;
        if (end < start) {
            end = start;
        }
        if (start >= b) {
            return Long.MIN_VALUE;
        }
        RepeatRule rule = event.repeat;
        if (initialOnly || rule == null) {
            return inWindow(type, start, end, a, b) ? start : Long.MIN_VALUE;
        }
        long d = end - start;
        long from = a - d;
        if (from < start) {
            from = start;
        }
        Enumeration dates;
        try {
            dates = rule.dates(start, from, b + d);
        } catch (IllegalArgumentException e) {
            return Long.MIN_VALUE; // the rule ends before the event starts
        }
        while (dates.hasMoreElements()) {
            long t = ((Date) dates.nextElement()).getTime();
            if (t > b) {
                return Long.MIN_VALUE;
            }
            if (inWindow(type, t, t + d, a, b)) {
                return t;
            }
        }
        return Long.MIN_VALUE;
    }

    PIMItemImpl newItem() {
        return new EventImpl(this);
    }
}

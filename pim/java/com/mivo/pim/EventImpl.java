package com.mivo.pim;

import java.util.Date;
import java.util.Enumeration;

import javax.microedition.pim.Event;
import javax.microedition.pim.RepeatRule;

/** An event: REVISION 105, UID 108, and its repeat rule. */
public final class EventImpl extends PIMItemImpl implements Event {
    RepeatRule repeat;

    EventImpl(PIMListImpl list) {
        super(list, UID, REVISION, CLASS);
    }

    void copyFrom(PIMItemImpl source) {
        super.copyFrom(source);
        RepeatRule rule = ((EventImpl) source).repeat;
        if (rule != null) {
            repeat = copy(rule);
        }
    }

    static RepeatRule copy(RepeatRule rule) {
        RepeatRule c = new RepeatRule();
        int[] fields = rule.getFields();
        for (int i = 0; i < fields.length; i++) {
            if (fields[i] == RepeatRule.END) {
                c.setDate(RepeatRule.END, rule.getDate(RepeatRule.END));
            } else {
                c.setInt(fields[i], rule.getInt(fields[i]));
            }
        }
        Enumeration e = rule.getExceptDates();
        while (e.hasMoreElements()) {
            c.addExceptDate(((Date) e.nextElement()).getTime());
        }
        return c;
    }

    public RepeatRule getRepeat() {
        return repeat == null ? null : copy(repeat);
    }

    RepeatRule ruleToCommit() {
        return repeat;
    }

    public void setRepeat(RepeatRule value) {
        repeat = value;
        modified = true;
    }
}

#!/usr/bin/env python3
"""The repeat-rule cases of Repeat.java and their occurrence dates, computed with datetime.

usage: expected.py            prints the expected output of Repeat.java
       expected.py --java     prints the case table Repeat.java holds (epoch milliseconds)

Each case: a start, a window, the rule's fields and exception dates. The dates are found by
walking the calendar day by day with datetime and testing the rule's meaning directly:
DAILY every INTERVAL days from the start; WEEKLY on DAY_IN_WEEK (else the start's weekday) in
every INTERVAL-th week counted from the Sunday of the start's week; MONTHLY and YEARLY on
DAY_IN_MONTH, or DAY_IN_WEEK (optionally at the WEEK_IN_MONTH positions), or the start's day of
month, in every INTERVAL-th month or year, YEARLY also within MONTH_IN_YEAR (else the start's
month) or on DAY_IN_YEAR. COUNT counts occurrences from the start; exception dates (exact
milliseconds) are neither returned nor counted; END cuts the window. All times are UTC.
"""
import calendar
import sys
from datetime import datetime, timedelta, timezone

FREQ, DIM, DIW, DIY, MIY, WIM, COUNT, END, INTERVAL = 0, 1, 2, 4, 8, 16, 32, 64, 128
DAILY, WEEKLY, MONTHLY, YEARLY = 16, 17, 18, 19
SU, MO, TU, WE, TH, FR, SA = 0x10000, 0x8000, 0x4000, 0x2000, 0x1000, 0x800, 0x400
JAN = 0x20000
LAST = 32


def month(m):
    return JAN << (m - 1)


def t(text):
    return datetime.strptime(text, "%Y-%m-%d %H:%M:%S").replace(tzinfo=timezone.utc)


CASES = [
    ("daily every 3 days", "2024-01-01 09:00:00", "2024-01-05 00:00:00", "2024-01-20 00:00:00",
     {FREQ: DAILY, INTERVAL: 3}, []),
    ("daily count 5 from the 4th day", "2024-01-01 09:00:00", "2024-01-04 00:00:00",
     "2024-02-01 00:00:00", {FREQ: DAILY, COUNT: 5}, []),
    ("daily with exceptions", "2024-03-01 12:00:00", "2024-03-01 00:00:00", "2024-03-06 23:00:00",
     {FREQ: DAILY}, ["2024-03-02 12:00:00", "2024-03-04 12:00:01"]),
    ("weekly MO WE every 2 weeks", "2024-01-03 10:00:00", "2024-01-01 00:00:00",
     "2024-02-15 00:00:00", {FREQ: WEEKLY, DIW: MO | WE, INTERVAL: 2}, []),
    ("weekly on the start's weekday, end", "2024-02-27 08:30:00", "2024-01-01 00:00:00",
     "2024-12-31 00:00:00", {FREQ: WEEKLY, END: "2024-04-02 08:30:00"}, []),
    ("monthly on the 31st", "2024-01-31 07:00:00", "2024-01-01 00:00:00", "2024-12-31 23:59:59",
     {FREQ: MONTHLY, DIM: 31}, []),
    ("monthly last Friday until end of 2024", "2024-01-01 18:00:00", "2024-01-01 00:00:00",
     "2025-06-01 00:00:00", {FREQ: MONTHLY, DIW: FR, WIM: LAST, END: "2024-12-31 00:00:00"}, []),
    ("monthly second Tuesday every 2 months", "2024-01-09 09:00:00", "2024-01-01 00:00:00",
     "2024-12-31 00:00:00", {FREQ: MONTHLY, DIW: TU, WIM: 2, INTERVAL: 2}, []),
    ("monthly on the start's day", "2023-11-30 06:00:00", "2023-11-01 00:00:00",
     "2024-06-01 00:00:00", {FREQ: MONTHLY}, []),
    ("yearly March 15 count 4", "2020-03-15 12:00:00", "2020-01-01 00:00:00",
     "2030-12-31 00:00:00", {FREQ: YEARLY, MIY: month(3), DIM: 15, COUNT: 4}, []),
    ("yearly day 60", "2023-03-01 00:00:00", "2023-01-01 00:00:00", "2026-12-31 00:00:00",
     {FREQ: YEARLY, DIY: 60}, []),
    ("yearly February 29", "2020-02-29 10:00:00", "2020-01-01 00:00:00", "2033-01-01 00:00:00",
     {FREQ: YEARLY, MIY: month(2), DIM: 29}, []),
    ("yearly last Sunday of March and October", "2020-03-29 01:00:00", "2021-01-01 00:00:00",
     "2023-12-31 00:00:00", {FREQ: YEARLY, MIY: month(3) | month(10), DIW: SU, WIM: LAST}, []),
    ("yearly every 2 years, start's date", "2019-07-04 15:00:00", "2019-01-01 00:00:00",
     "2030-01-01 00:00:00", {FREQ: YEARLY, INTERVAL: 2}, []),
    ("before 1970", "1968-12-30 05:00:00", "1968-12-30 00:00:00", "1969-01-03 00:00:00",
     {FREQ: DAILY}, []),
]

BITS = [SU, MO, TU, WE, TH, FR, SA]


def weekday_bit(d):  # datetime: Monday 0 .. Sunday 6
    return BITS[(d.weekday() + 1) % 7]


def occurs(rule, d, start):
    step = rule.get(INTERVAL, 1)
    f = rule.get(FREQ, DAILY)
    if f == DAILY:
        return (d.date() - start.date()).days % step == 0
    if f == WEEKLY:
        week_start = start.date() - timedelta(days=(start.weekday() + 1) % 7)
        if ((d.date() - week_start).days // 7) % step:
            return False
        return bool(rule.get(DIW, weekday_bit(start)) & weekday_bit(d))
    if f == MONTHLY:
        if ((d.year - start.year) * 12 + d.month - start.month) % step:
            return False
        return in_month(rule, d, start)
    if (d.year - start.year) % step:
        return False
    if DIY in rule:
        return d.timetuple().tm_yday == rule[DIY]
    if not rule.get(MIY, month(start.month)) & month(d.month):
        return False
    return in_month(rule, d, start)


def in_month(rule, d, start):
    if DIM in rule:
        return d.day == rule[DIM]
    if DIW not in rule:
        return d.day == start.day
    if not rule[DIW] & weekday_bit(d):
        return False
    if WIM not in rule:
        return True
    length = calendar.monthrange(d.year, d.month)[1]
    from_start = 1 << ((d.day - 1) // 7)
    from_end = LAST << ((length - d.day) // 7)
    return bool(rule[WIM] & (from_start | from_end))


def dates(case):
    _, start, begin, end, rule, exceptions = case
    start, begin, end = t(start), t(begin), t(end)
    if END in rule:
        end = min(end, t(rule[END]))
    excepted = {t(e) for e in exceptions}
    remaining = rule.get(COUNT, 0)
    d = start
    out = []
    while d <= end:
        if occurs(rule, d, start) and d not in excepted:
            if d >= begin:
                out.append(d)
            if remaining:
                remaining -= 1
                if remaining == 0:
                    break
        d += timedelta(days=1)
    return out


def ms(d):
    return int((d - datetime(1970, 1, 1, tzinfo=timezone.utc)).total_seconds()) * 1000


def java_table():
    for name, start, begin, end, rule, exceptions in CASES:
        fields = []
        for k in sorted(rule):
            v = ms(t(rule[k])) if k == END else rule[k]
            fields.append("%dL, %dL" % (k, v))
        print('        {"%s", new Long(%dL), new Long(%dL), new Long(%dL), new long[] {%s},\n'
              '         new long[] {%s}},' % (
            name, ms(t(start)), ms(t(begin)), ms(t(end)), ", ".join(fields),
            ", ".join("%dL" % ms(t(e)) for e in exceptions)))


def main():
    if sys.argv[1:] == ["--java"]:
        java_table()
        return
    for case in CASES:
        print(case[0] + ":")
        if WIM in case[4] or DIY in case[4]:
            # The store's event list keeps neither field: the rule refuses them.
            print("  refused: Unsupported field")
            continue
        for d in dates(case):
            print("  " + d.strftime("%Y-%m-%d %H:%M:%S"))
    print("done")
    print(CHECKS, end="")


# The field checks Repeat.java runs after the expansions, and the VM's exit line.
CHECKS = """DAY_IN_MONTH 32: IllegalArgumentException: Invalid value
FREQUENCY 15: IllegalArgumentException: Invalid value
field 3: IllegalArgumentException: Invalid field
COUNT unset: FieldEmptyException: Not have any values
getDate(COUNT): IllegalArgumentException: Invalid field data type (int)
END unset: FieldEmptyException: Not have any values
END before start: IllegalArgumentException: ending date is greater than starting date
fields: 0 64
equal on the same day: true
equal with another exception list: false
FieldEmptyException field 0
exit status: 0
"""


if __name__ == "__main__":
    main()

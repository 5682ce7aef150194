#!/usr/bin/env python3
"""Generates the code-page converters' tables from the mapping data of this machine's Python
codecs (the published Unicode mappings of each character set), never from hand-typed values.

usage: make_tables.py OUTPUT.cpp

The counts below are checksums: a codec of another Python release that maps differently fails
the build instead of changing what the converters answer.

Big5: the table is the Big5 part (leads 0xA1 to 0xF9) of Python's big5hkscs codec, which holds
the ETEN extensions (0xC6A1 is U+2460, 0xA145 is U+2022); its characters outside the BMP (three
in leads 0xA1 to 0xF9) do not fit a 16-bit table. The reverse map is the big5hkscs encoder over
the BMP, so it also answers the Hong Kong supplementary characters with their codes in leads
0x87 to 0xA0 and 0xFA to 0xFE, which the decoder answers with U+FFFD.
"""
import codecs
import sys

REPLACEMENT = 0xFFFD

# Pages read through a 96-entry table (byte 0xA1 + i), by key: the codec and the positions the
# converter's edition leaves undefined although the codec maps them.
SINGLE_BYTE_PAGES = [
    (28592, "iso8859_2", ()),
    (28593, "iso8859_3", ()),
    (28594, "iso8859_4", ()),
    (28596, "iso8859_6", ()),
    # The 1987 edition of ISO 8859-7: the euro, drachma and ypogegrammeni signs at 0xA4, 0xA5
    # and 0xAA came with the 2003 edition.
    (28597, "iso8859_7", (0xA4, 0xA5, 0xAA)),
    (865, "iso8859_10", ()),
    (1257, "iso8859_13", ()),
    (38598, "iso8859_14", ()),
    (28606, "iso8859_16", ()),
]

# Pages the converter maps by rule; the rule must agree with the codec except where the editions
# differ (ISO 8859-8 of 1988: 0xAF is the overline, and the direction marks at 0xFD, 0xFE came
# later).
RULE_PAGES = [
    (28595, "iso8859_5", {}),
    (28598, "iso8859_8", {0xAF: 0x203E, 0xFD: REPLACEMENT, 0xFE: REPLACEMENT}),
    (28599, "iso8859_9", {}),
    (28605, "iso8859_15", {}),
    (874, "tis_620", {}),
]

# Checksums: defined entries and reverse records.
GB2312_ENTRIES = 7445
GB2312_RECORDS = 589
BIG5_ENTRIES = 13858
BIG5_CODES = 16693
BIG5_RECORDS = 843

GB2312_LEADS = list(range(0xA1, 0xAA)) + list(range(0xB0, 0xF8))
BIG5_TRAILS = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))


def decode_one(data, codec):
    try:
        text = data.decode(codec)
    except UnicodeDecodeError:
        return REPLACEMENT
    if len(text) != 1 or ord(text) > 0xFFFF:
        return REPLACEMENT
    return ord(text)


def rule(key, b):
    """The converter's rule pages (the same rules as codepages.cpp), for bytes 0xA1 to 0xFF."""
    if key == 28595:
        return {0xAD: 0xAD, 0xF0: 0x2116, 0xFD: 0xA7}.get(b, b + 0x360)
    if key == 28598:
        if 0xA2 <= b <= 0xBE:
            return {0xAA: 0xD7, 0xAF: 0x203E, 0xBA: 0xF7}.get(b, b)
        if b == 0xDF:
            return 0x2017
        if 0xE0 <= b <= 0xFA:
            return b + 0x4F0
        return REPLACEMENT
    if key == 28599:
        return {0xD0: 0x11E, 0xDD: 0x130, 0xDE: 0x15E, 0xF0: 0x11F, 0xFD: 0x131, 0xFE: 0x15F}.get(b, b)
    if key == 28605:
        return {0xA4: 0x20AC, 0xA6: 0x160, 0xA8: 0x161, 0xB4: 0x17D, 0xB8: 0x17E, 0xBC: 0x152,
                0xBD: 0x153, 0xBE: 0x178}.get(b, b)
    if key == 874:
        return b + 0xD60 if (0xA1 <= b <= 0xDA or 0xDF <= b <= 0xFB) else REPLACEMENT
    raise KeyError(key)


def check_rules():
    for key, codec, editions in RULE_PAGES:
        for b in range(0xA1, 0x100):
            published = editions.get(b, decode_one(bytes([b]), codec))
            if rule(key, b) != published:
                raise SystemExit("make_tables: rule of page %d gives U+%04X for 0x%02X, the mapping U+%04X"
                                 % (key, rule(key, b), b, published))


def single_byte_table(codec, undefined):
    table = [REPLACEMENT if b in undefined else decode_one(bytes([b]), codec) for b in range(0xA1, 0x100)]
    return table + [0]


def double_byte_forward(codec, leads, trails):
    return [decode_one(bytes([lead, trail]), codec) for lead in leads for trail in trails]


def reverse_map(codec):
    """{character: code} of the codec's encoder for the two-byte codes of the BMP."""
    found = {}
    for c in range(0x80, 0x10000):
        if 0xD800 <= c < 0xE000:
            continue
        try:
            data = chr(c).encode(codec)
        except UnicodeEncodeError:
            continue
        if len(data) == 2:
            found[c] = (data[0] << 8) | data[1]
    return found


def sparse_index(mapping):
    """Records {first, base, bitmap} over the sorted characters, each covering 32 characters from
    the first one not yet covered, and the code table in character order."""
    chars = sorted(mapping)
    records = []
    i = 0
    while i < len(chars):
        first, base, bitmap = chars[i], i, 0
        while i < len(chars) and chars[i] < first + 32:
            bitmap |= 1 << (chars[i] - first)
            i += 1
        records.append((first, base, bitmap))
    return records, [mapping[c] for c in chars]


def expect(what, got, wanted):
    if got != wanted:
        raise SystemExit("make_tables: %s: %d, expected %d" % (what, got, wanted))


def u16_array(name, values):
    rows = []
    for i in range(0, len(values), 12):
        rows.append("    " + ", ".join("0x%04X" % v for v in values[i:i + 12]) + ",")
    return "const uint16_t %s[%d] = {\n%s\n};\n" % (name, len(values), "\n".join(rows))


def record_array(name, records):
    rows = ["    {0x%04X, %d, 0x%08Xu}," % r for r in records]
    return "const SparseIndexRange %s[%d] = {\n%s\n};\n" % (name, len(records), "\n".join(rows))


def main():
    check_rules()
    out = ["// Generated by classlib/natives/codepages/make_tables.py from Python's codecs; do not edit.",
           '#include "classlib/natives/codepages/tables.h"', "", "namespace mivo::codepages {", ""]
    names = []
    for key, codec, undefined in SINGLE_BYTE_PAGES:
        name = "kSingleByte%d" % key
        out.append(u16_array(name, single_byte_table(codec, undefined)))
        names.append("    {%d, %s}," % (key, name))
    out.append("const SingleBytePage kSingleBytePages[%d] = {\n%s\n};\n" % (len(names), "\n".join(names)))

    gb_forward = double_byte_forward("gb2312", GB2312_LEADS, range(0xA1, 0xFF))
    expect("GB2312 entries", sum(1 for c in gb_forward if c != REPLACEMENT), GB2312_ENTRIES)
    gb_records, gb_codes = sparse_index(reverse_map("gb2312"))
    expect("GB2312 records", len(gb_records), GB2312_RECORDS)
    expect("GB2312 codes", len(gb_codes), GB2312_ENTRIES)
    out += [u16_array("kGb2312Forward", gb_forward), record_array("kGb2312Ranges", gb_records),
            u16_array("kGb2312Codes", gb_codes)]

    big5_forward = double_byte_forward("big5hkscs", range(0xA1, 0xFA), BIG5_TRAILS)
    expect("Big5 entries", sum(1 for c in big5_forward if c != REPLACEMENT), BIG5_ENTRIES)
    big5_records, big5_codes = sparse_index(reverse_map("big5hkscs"))
    expect("Big5 codes", len(big5_codes), BIG5_CODES)
    expect("Big5 records", len(big5_records), BIG5_RECORDS)
    out += [u16_array("kBig5Forward", big5_forward), record_array("kBig5Ranges", big5_records),
            u16_array("kBig5Codes", big5_codes)]
    out.append("}  // namespace mivo::codepages")
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()

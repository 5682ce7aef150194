#!/usr/bin/env python3
"""Writes the policy.utf fixture of the policy tests: writeUTF records (a 2-byte big-endian length,
then modified UTF-8), one record a line.

usage: make_policy.py OUT

The fixture exercises the reader: comments and blank records, headers with allowed letters and a
default in parentheses, 'M' and 'X' headers, a header without parentheses (its entries do
nothing), entries of groups, permissions, prefixes ending in '*' and "*" alone, later entries
overriding earlier ones, and entries of domains no suite has."""
import struct
import sys

RECORDS = [
    "# mivo test policy",
    "",
    "   ",
    "NSsOo(O):untrusted",
    "\tNetAccess",
    "\tjavax.microedition.io.Connector.sms",
    "A(A):manufacturer",
    "\t*",
    "M:operator",
    "\tjavax.microedition.io.Connector.*",
    "X:trusted",
    "\tjavax.microedition.io.PushRegistry",
    "ANSsOo:trusted",
    "\tMessaging",
    "ANSsOo(S):trusted",
    "\tjavax.microedition.pim.*",
    "\t# an entry that is a comment",
    "N(N):trusted",
    "\tjavax.microedition.pim.ToDoList.write",
    "AN(A):nobody",
    "\t*",
    "no colon here",
    "\tLocalConnectivity",
]


def records(lines):
    out = b""
    for line in lines:
        data = line.encode("utf-8")
        out += struct.pack(">H", len(data)) + data
    return out


def policy_bytes():
    return records(RECORDS)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(policy_bytes())

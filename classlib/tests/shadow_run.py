#!/usr/bin/env python3
"""Runs test programs on the desktop JVM against this library's own classes, today.

usage: shadow_run.py --javac JAVAC --java JAVA --work DIR CLASSLIB_JAVA_DIR TESTS_JAVA_DIR

The device's classes cannot replace the desktop JVM's java.lang and java.io, but the ones that
need no native and no String internals can run beside them: every selected source (library
classes and test programs) is copied into one package of its own, where their simple names
take precedence over java.lang's. The programs then exercise this library's wrappers, character
rules, Math, Random, the collections, the calendar, byte and data streams, readers, PrintStream,
writer and ISO-8859-1 converter, and their output must match the expectations including the
lines marked [ours].
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

import run_expectations

PACKAGE = "mivoshadow"
LIBRARY = [
    "java/lang/Integer.java", "java/lang/Long.java", "java/lang/Short.java", "java/lang/Byte.java",
    "java/lang/Boolean.java", "java/lang/Character.java", "java/lang/Math.java",
    "java/io/OutputStream.java", "java/io/Writer.java", "java/io/OutputStreamWriter.java",
    "java/io/PrintStream.java", "java/io/InputStream.java", "java/io/ByteArrayInputStream.java",
    "java/io/ByteArrayOutputStream.java", "java/io/DataInput.java", "java/io/DataOutput.java",
    "java/io/DataInputStream.java", "java/io/DataOutputStream.java", "java/io/Reader.java",
    "java/io/InputStreamReader.java",
    "java/util/Random.java", "java/util/Enumeration.java", "java/util/Vector.java", "java/util/Stack.java",
    "java/util/Hashtable.java", "java/util/Date.java", "java/util/Calendar.java",
    "java/util/GregorianCalendarImpl.java", "java/util/TimeZone.java", "com/mivo/io/CharConv.java", "com/mivo/io/CharConvISO88591.java",
]
PROGRAMS = ["WrapperTest", "PrintStreamTest", "MathTest", "RandomTest", "CollectionsTest",
            "StreamTest", "DataStreamTest", "ReaderTest", "CalendarTest"]
HELPERS = ["Check"]
# String.decimalValue over the desktop String's public methods, String.decimal as the device's
# answer when the heap cannot carve, and StringBuffer.putDecimal (assembly on the device) in Java.
SHADOW_STRING = """package %s;
final class ShadowString {
    static void putDecimal(int i, char[] buf, int end) {
        int v = i < 0 ? i : -i;
        do {
            int q = v / 10;
            buf[--end] = (char) ('0' + q * 10 - v);
            v = q;
        } while (v != 0);
        if (i < 0) {
            buf[end - 1] = '-';
        }
    }

    static long decimalValue(String s) {
        if (s == null || s.length() == 0 || s.equals("-")) {
            return 1L << 32;
        }
        boolean negative = s.charAt(0) == '-';
        int limit = negative ? Integer.MIN_VALUE : -Integer.MAX_VALUE;
        int result = 0;
        for (int i = negative ? 1 : 0; i < s.length(); i++) {
            int digit = s.charAt(i) - '0';
            if (digit < 0 || digit > 9 || result < -214748364) {
                return 1L << 32;
            }
            result *= 10;
            if (result < limit + digit) {
                return 1L << 32;
            }
            result -= digit;
        }
        return negative ? result : -(long) result;
    }

    /** The device carves the String and its array in one step; here the caller's other way runs. */
    static String decimal(int i) {
        return null;
    }
}
""" % PACKAGE


# RawMemory's byte copy, as the shadowed classes use it: whole reference slots of Object arrays.
SHADOW_RAW_MEMORY = """package %s;
final class RawMemory {
    static final int ARRAY_ELEMENTS = 16;

    static void copy(Object src, int srcOffset, Object dst, int dstOffset, int n) {
        System.arraycopy(src, (srcOffset - ARRAY_ELEMENTS) / 4, dst, (dstOffset - ARRAY_ELEMENTS) / 4, n / 4);
    }
}
""" % PACKAGE


def shadow_source(text, names):
    m = re.search(r"^package ([\w.]+);", text, flags=re.M)
    own = ""
    if m and m.group(1).startswith("java.") and m.group(1) != "java.lang":
        own = "import %s.*;\n" % m.group(1)  # the rest of its original package stays visible
    text = re.sub(r"^package [\w.]+;", own, text, count=1, flags=re.M)
    # Imports of shadowed classes would name the originals; in one package none is needed.
    text = re.sub(r"^import [\w.]+\.(\w+);\n",
                  lambda m: "" if m.group(1) in names else m.group(0), text, flags=re.M)
    # The String internals the shadowed classes use: on the desktop, a copy does the same, and
    # the decimal parse reads through charAt and the digits are written in Java (SHADOW_STRING).
    text = text.replace("String.fromOwnedChars(", "new String(")
    text = text.replace("String.decimalValue(", "ShadowString.decimalValue(")
    text = text.replace("String.decimal(", "ShadowString.decimal(")
    text = text.replace("StringBuffer.putDecimal(", "ShadowString.putDecimal(")
    return "package %s;\n%s" % (PACKAGE, text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--javac", default="javac")
    ap.add_argument("--java", default="java")
    ap.add_argument("--work", required=True)
    ap.add_argument("library_dir")
    ap.add_argument("tests_dir")
    a = ap.parse_args()
    src = os.path.join(a.work, "src")
    out = os.path.join(a.work, "classes")
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(src)
    files = [os.path.join(a.library_dir, f) for f in LIBRARY]
    files += [os.path.join(a.tests_dir, n + ".java") for n in PROGRAMS + HELPERS]
    names = {os.path.basename(f)[:-len(".java")] for f in files} | {"RawMemory"}
    copies = []
    for f in files:
        with open(f, encoding="utf-8") as fh:
            text = shadow_source(fh.read(), names)
        copy = os.path.join(src, os.path.basename(f))
        with open(copy, "w", encoding="utf-8") as fh:
            fh.write(text)
        copies.append(copy)
    for name, text in (("ShadowString", SHADOW_STRING), ("RawMemory", SHADOW_RAW_MEMORY)):
        copy = os.path.join(src, name + ".java")
        with open(copy, "w", encoding="utf-8") as fh:
            fh.write(text)
        copies.append(copy)
    r = subprocess.run([a.javac, "-nowarn", "-encoding", "UTF-8", "-d", out] + copies,
                       capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("javac failed:\n" + r.stdout + r.stderr)
    problems = []
    for name in PROGRAMS:
        problems += run_expectations.run_program(a.java, out, PACKAGE + "." + name,
                                                 os.path.join(a.tests_dir, name + ".expected"), True, name)
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()

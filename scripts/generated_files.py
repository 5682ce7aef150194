"""What the build's table generators share (scripts/natives.py, kind_table.py, ams_options.py):
writing a generated file only when its text changed (so what depends on it is not rebuilt), and
the command line of a generator that turns one table into a C++ header and a Java class."""
import argparse
import os


def write_if_changed(path, text):
    """Writes text to path unless the file holds it already; whole or not at all."""
    try:
        with open(path, encoding="utf-8") as fh:
            if fh.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".tmp", "w", encoding="utf-8") as fh:
        fh.write(text)
    os.replace(path + ".tmp", path)


def table_to_cpp_and_java(description, read_table, cpp_text, java_text):
    """The main of a generator: --table TABLE --cpp HEADER --java CLASS."""
    p = argparse.ArgumentParser(description=description)
    p.add_argument("--table", required=True)
    p.add_argument("--cpp", required=True)
    p.add_argument("--java", required=True)
    a = p.parse_args()
    rows = read_table(a.table)
    write_if_changed(a.cpp, cpp_text(rows))
    write_if_changed(a.java, java_text(rows))
    return 0

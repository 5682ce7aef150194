#!/usr/bin/env python3
"""The natives-table check on small tables against one compiled class: a complete table passes;
a missing row, an extra row, a wrong descriptor, a wrong static-ness and a row given twice each
fail with a message that names the method and the table line.

usage: check_faults_test.py --ecj ECJ --work DIR
"""
import argparse
import os
import subprocess
import sys

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "natives.py")

SOURCE = """package fix;
public class Fix {
  static native int count(String s);
  native void put(long v, Object o);
  static native void wide(long a, long b, int c);
  void plain() {}
}
"""

COUNT = "plain static fix/Fix count (Ljava/lang/String;)I\n"
PUT = "pending instance fix/Fix put (JLjava/lang/Object;)V\n"
WIDE = "plain static fix/Fix wide (JJI)V\n"

CASES = [
    # (name, table text, expected exit status, texts the output must hold)
    ("complete", COUNT + PUT + WIDE, 0, ["3 natives declared, 3 rows"]),
    ("missing row", COUNT + WIDE, 1, ["fix/Fix.put(JLjava/lang/Object;)V is declared native but has no row"]),
    ("extra row", COUNT + PUT + WIDE + "plain static fix/Fix gone ()V\n", 1,
     ["t.def:4: fix/Fix.gone()V is not a native method of the compiled classes"]),
    ("non-native method", COUNT + PUT + WIDE + "plain instance fix/Fix plain ()V\n", 1,
     ["t.def:4: fix/Fix.plain()V is not a native method"]),
    ("wrong descriptor", COUNT + "pending instance fix/Fix put (ILjava/lang/Object;)V\n" + WIDE, 1,
     ["t.def:2: fix/Fix.put: the table says (ILjava/lang/Object;)V, the class declares (JLjava/lang/Object;)V"]),
    ("wrong static", "plain instance fix/Fix count (Ljava/lang/String;)I\n" + PUT + WIDE, 1,
     ["t.def:1: fix/Fix.count(Ljava/lang/String;)I is static in the class, instance in the table"]),
    ("row twice", COUNT + PUT + WIDE + COUNT, 1,
     ["t.def:4: fix/Fix.count(Ljava/lang/String;)I has a row already at t.def:1"]),
    ("unknown kind", "fast static fix/Fix count (Ljava/lang/String;)I\n" + PUT + WIDE, 1,
     ["t.def:1: unknown kind 'fast'"]),
    ("runtime kind past r0-r3", COUNT + PUT + "runtime static fix/Fix wide (JJI)V\n", 1,
     ["t.def:3: a runtime native takes at most 4 argument words, this one 5"]),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ecj", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    src = os.path.join(args.work, "src", "fix")
    classes = os.path.join(args.work, "classes")
    os.makedirs(src, exist_ok=True)
    with open(os.path.join(src, "Fix.java"), "w") as fh:
        fh.write(SOURCE)
    subprocess.run([args.ecj, "-source", "1.3", "-target", "1.3", "-nowarn", "-d", classes,
                    os.path.join(src, "Fix.java")], check=True)
    failures = 0
    table = os.path.join(args.work, "t.def")
    for name, text, status, wanted in CASES:
        with open(table, "w") as fh:
            fh.write(text)
        run = subprocess.run([sys.executable, SCRIPT, "check", "--classes", classes, "--tables", table],
                             capture_output=True, text=True, cwd=args.work)
        output = (run.stdout + run.stderr).replace(table, "t.def")
        missing = [w for w in wanted if w not in output]
        if run.returncode != status or missing:
            failures += 1
            print("FAIL %s: status %d (want %d), missing %r in:\n%s" % (name, run.returncode, status, missing, output))
        else:
            print("ok   %s" % name)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The reference JVM's answers are recorded only from the JVM they were written for and from a run
that went as intended (scripts/reference_jvm.py, through scripts/java-expectation.py): fake `java`
programs stand in for the JVM, one case each."""
import os
import stat
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
EXPECTATION = os.path.join(ROOT, "scripts", "java-expectation.py")

# (name, version line, program body after the version check, allow failure, expected file or None)
CASES = [
    ("java 17, clean run", '17.0.9', 'echo hello; exit 0', False, "hello\nexit status: 0\n"),
    ("java 1.8 is refused", '1.8.0_392', 'echo hello; exit 0', False, None),
    ("java 21 is refused", '21.0.1', 'echo hello; exit 0', False, None),
    ("no version is refused", None, 'echo hello; exit 0', False, None),
    ("non-zero exit is refused", '17.0.9', 'echo hello; exit 3', False, None),
    ("stderr is refused", '17.0.9', 'echo hello; echo oops >&2; exit 0', False, None),
    ("a test may opt in", '17.0.9', 'echo hello; echo oops >&2; exit 3', True,
     "hello\nexit status: 3\n"),
]


def fake_java(directory, version, body):
    path = os.path.join(directory, "java")
    banner = 'echo \'openjdk version "%s" 2023-10-17\' >&2' % version if version else "echo nothing >&2"
    with open(path, "w") as f:
        f.write("#!/bin/sh\nif [ \"$1\" = -version ]; then %s; exit 0; fi\n%s\n" % (banner, body))
    os.chmod(path, os.stat(path).st_mode | stat.S_IEXEC)
    return path


class ReferenceJvmTest(unittest.TestCase):
    def test_cases(self):
        for name, version, body, allow, want in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as d:
                out = os.path.join(d, "expected.txt")
                args = [sys.executable, EXPECTATION, "--java", fake_java(d, version, body),
                        "--classes", d, "--out", out] + (["--allow-failure"] if allow else []) + ["Main"]
                proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                if want is None:
                    self.assertNotEqual(proc.returncode, 0)
                    self.assertFalse(os.path.exists(out), "nothing is recorded")
                    self.assertIn(b"java-expectation:", proc.stderr)
                else:
                    self.assertEqual(proc.returncode, 0, proc.stderr)
                    with open(out) as f:
                        self.assertEqual(f.read(), want)


if __name__ == "__main__":
    unittest.main()

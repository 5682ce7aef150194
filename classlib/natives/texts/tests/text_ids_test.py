#!/usr/bin/env python3
"""The names of the text table: make_texts.py turns named English lines into TextIds and keeps the
name out of the text, refuses names that would make two constants or a constant of the wrong
category, and no library code fetches a category-4 text by a bare number.

usage: text_ids_test.py MAKE_TEXTS.py REPO_ROOT
"""
import os
import re
import subprocess
import sys
import tempfile

MAKE_TEXTS, ROOT = sys.argv[1], sys.argv[2]
failures = []


def run(workdir, files, java=False):
    paths = []
    for name, body in files.items():
        path = os.path.join(workdir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(body)
        paths.append(path)
    out = os.path.join(workdir, "out")
    args = ["--java-ids", out, paths[0]] if java else [out] + paths
    r = subprocess.run([sys.executable, MAKE_TEXTS] + args, capture_output=True, text=True)
    text = open(out, encoding="utf-8").read() if r.returncode == 0 else ""
    return r.returncode, text, r.stderr


def check(what, ok):
    if not ok:
        failures.append(what)


with tempfile.TemporaryDirectory() as d:
    english = "# c\n4049 ERROR=Error: %1\n4050=Information\n4161 SAVE_AS=Save as\n"
    code, java, _ = run(d, {"en-US.txt": english}, java=True)
    check("TextIds of the named lines", code == 0 and "public static final int ERROR = 49;" in java
          and "public static final int SAVE_AS = 161;" in java and java.count("static final int") == 2)
    code, table, _ = run(d, {"en-US.txt": english, "fr-FR.txt": "4049=Erreur\n"})
    check("the name stays out of the text", code == 0 and '{4049, "Error: %1"}' in table and "ERROR" not in table)

    refused = [  # (case, en-US.txt, fr-FR.txt, what the error names)
        ("name given twice", "4049 ERROR=a\n4050 ERROR=b\n", "", "given twice"),
        ("name on another language's line", "4049 ERROR=a\n", "4049 ERROR=b\n", "only English"),
        ("name outside category 4", "2005 OPTIONS=Options\n", "", "category 4"),
        ("lower-case name", "4049 error=a\n", "", "upper case"),
        ("two names", "4049 ERROR FAULT=a\n", "", "expected number"),
    ]
    for case, en, fr, message in refused:
        files = {"en-US.txt": en}
        if fr:
            files["fr-FR.txt"] = fr
        code, _, err = run(d, files)
        check("refused: " + case, code != 0 and message in err)

# Library code names its texts: a literal number as the text of I18N.getString is a text nobody can
# find by its name (and one the table may not have).
bare = re.compile(r"I18N\.getString\(\s*(\d|[^,()]*\?\s*\d)")
for top in sorted(os.listdir(ROOT)):
    java_dir = os.path.join(ROOT, top, "java")
    if top in ("build", "third_party") or not os.path.isdir(java_dir):
        continue
    for base, _, names in os.walk(java_dir):
        for name in names:
            if name.endswith(".java"):
                path = os.path.join(base, name)
                for n, line in enumerate(open(path, encoding="utf-8"), 1):
                    if bare.search(line):
                        failures.append("bare text number: %s:%d" % (os.path.relpath(path, ROOT), n))

for f in failures:
    print("FAIL", f)
print("%d failures" % len(failures))
sys.exit(1 if failures else 0)

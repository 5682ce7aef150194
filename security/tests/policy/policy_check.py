#!/usr/bin/env python3
"""Runs PolicyCases three times over fresh device roots and compares the console with
expected.txt (sections "== table", "== policy", "== root"):

- table: no policy file, the built-in levels;
- policy: make_policy.py's policy.utf, a domain map of comments only, and certificate folders
  (".cer" files in the three folders, a file named "x.CER" and one not ending in ".cer", a device
  store) under File.basedir and File.rootdir;
- root: Ams.securityroot names another folder, whose policy grants everything to "untrusted".

usage: policy_check.py [--emulator EMU] [--update] -- COMMAND...
"""
import argparse
import difflib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import vmrun  # noqa: E402
import make_policy  # noqa: E402

EXPECTED = os.path.join(HERE, "expected.txt")
REGISTRY = "Registry/SOFTWARE/Apps/Brolland Java/Properties.reg"


def runs():
    certs = "Windows/certs/"
    policy_files = {
        "Windows/appdb/policy.utf": make_policy.policy_bytes(),
        "Windows/appdb/dommap.utf": make_policy.records(["# only", "  # comments", ""]),
        certs + "SIM/WIM/trustedCertificates/b.cer": b"wim b",
        certs + "SIM/WIM/trustedCertificates/a.cer": b"wim a",
        certs + "SIM/WIM/trustedCertificates/x.CER": b"not taken",
        certs + "SIM/DF/trustedCertificates/c.cer": b"df c",
        certs + "DEVICE/d.cer": b"device d",
        certs + "DEVICE/readme.txt": b"not taken",
        "Windows/certstores/Root/e.der": b"store e",
    }
    root_files = {
        REGISTRY: b"Ams.securityroot=/Windows/secroot/\n",
        "Windows/secroot/policy.utf": make_policy.records(["A(A):untrusted", "\t*"]),
        "Windows/appdb/policy.utf": make_policy.records(["N(N):untrusted", "\t*"]),
    }
    return [("table", [], {}), ("policy", ["policy"], policy_files), ("root", ["root"], root_files)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--emulator", default="")
    parser.add_argument("--timeout", type=int, default=300)
    parser.add_argument("--update", action="store_true")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    actual = []
    for name, extra, files in runs():
        console, log, status = vmrun.run(vmrun.vm_command(args.emulator, args.command + extra), args.timeout, files)
        actual.append("== " + name)
        actual += console
        actual.append("exit status: %d" % status)
        if status != 0:
            sys.stdout.write("\n".join(log) + "\n")
    if args.update:
        with open(EXPECTED, "w") as f:
            f.write("\n".join(actual) + "\n")
        return 0
    with open(EXPECTED) as f:
        expected = f.read().splitlines()
    if expected != actual:
        sys.stdout.write("\n".join(difflib.unified_diff(expected, actual, "expected", "actual", lineterm="")) + "\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

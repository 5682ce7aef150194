#!/usr/bin/env python3
"""The kill test of the PIM store: the VM is killed (SIGKILL) at random moments while the program
"crash-loop" adds contacts and removes the first one; after each kill "crash-dump" lists the
contact list. It must hold every change that finished (its "D" line was printed), the change cut
short (a "B" line without its "D") whole or not at all, no damaged contact, and UIDs that only
grow. The script keeps the model: the contacts' names in store order.

The checks run as a program (--vm, its image's entry takes them as arguments) or from the test
MIDlet suite (--midlet JAR with --vm the default `mivo`, which compiles the JAR and starts
PimMIDlet with the checks in the property "mivo.pimtest").

10 kills; 200 with MIVO_STRESS=1 (or --kills N). Every run uses one fresh device root."""
import argparse
import os
import random
import signal
import subprocess
import sys
import tempfile
import threading
import time


def console(lines):
    return [line[len("[JAVA]"):] for line in lines if line.startswith("[JAVA]")]


def run_loop(command, env, delay):
    """Starts the loop, kills it delay seconds after its first change began; its console lines."""
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    lines = []
    started = threading.Event()

    def reader():
        for raw in proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            lines.append(line)
            if line.startswith("[JAVA]B "):
                started.set()
        started.set()

    t = threading.Thread(target=reader)
    t.start()
    started.wait(300)
    time.sleep(delay)
    proc.send_signal(signal.SIGKILL)
    proc.wait()
    t.join()
    return console(lines)


def dump(command, env):
    proc = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=300)
    text = proc.stdout.decode("utf-8", "replace")
    lines = console(text.splitlines())
    # The MIDlet's run may print lines of its own around the dump.
    while lines and not lines[0].startswith("N "):
        lines = lines[1:]
    if proc.returncode != 0 or not lines:
        raise RuntimeError("crash-dump failed (status %d):\n%s" % (proc.returncode, text))
    contacts = []
    for line in lines[1:]:
        words = line.split(" ")
        if words[0] == "C":
            if len(words) != 3:
                raise RuntimeError("damaged contact: " + line)
            contacts.append((int(words[1], 16), words[2]))
    if int(lines[0].split()[1]) != len(contacts):
        raise RuntimeError("counts disagree: %s, %d listed" % (lines[0], len(contacts)))
    return contacts


def apply(names, change):
    op, _, name = change.partition(" ")
    if op == "add":
        return names + [name]
    if op == "del" and names and names[0] == name:
        return names[1:]
    raise ValueError(change)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vm", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--kills", type=int, default=0)
    parser.add_argument("--seed", type=int, default=0)
    parser.add_argument("--midlet", help="the test MIDlet suite's JAR; --vm is then the default mivo")
    args = parser.parse_args()
    kills = args.kills or (200 if os.environ.get("MIVO_STRESS", "0") not in ("", "0") else 10)
    seed = args.seed or random.randrange(1, 1 << 30)
    print("seed %d, %d kills" % (seed, kills))
    rng = random.Random(seed)
    vm = ([args.emulator] if args.emulator else []) + [args.vm]

    def checks(*words):
        if args.midlet:
            return vm + ["-Dmivo.pimtest=" + " ".join(words), "-midlet", args.midlet, "PimMIDlet"]
        return vm + list(words)

    names = []
    whole = absent = 0
    with tempfile.TemporaryDirectory(prefix="mivo-pim-crash-") as root:
        env = dict(os.environ, MIVO_DEVICE_ROOT=root)
        for kill in range(kills):
            delay = rng.choice([0.0, 0.005, 0.02]) if kill % 3 == 0 else rng.uniform(0.0, 0.5)
            lines = run_loop(checks("crash-loop", str(rng.randrange(1, 1 << 30))), env, delay)
            if not any(line.startswith("B ") for line in lines):
                print("kill %d: the loop made no change before it ended:\n%s" % (kill, "\n".join(lines)))
                return 1
            done = list(names)
            pending = None
            for line in lines:
                if line.startswith("B "):
                    pending = line[2:]
                elif line == "D" or line.startswith("D "):
                    done = apply(done, pending)
                    pending = None
            contacts = dump(checks("crash-dump"), env)
            found = [name for _, name in contacts]
            uids = [uid for uid, _ in contacts]
            if uids != sorted(uids) or len(set(uids)) != len(uids):
                print("kill %d: UIDs out of order or repeated: %s" % (kill, uids))
                return 1
            if found == done:
                absent += pending is not None
            elif pending is not None and found == apply(done, pending):
                whole += 1
            else:
                print("kill %d: the list matches neither state" % kill)
                print("  change cut short: %s" % pending)
                print("  list: %s" % found)
                print("  expected: %s" % done)
                return 1
            names = found
        print("%d kills: %d contacts; changes cut short found whole %d, absent %d" %
              (kills, len(names), whole, absent))
    return 0


if __name__ == "__main__":
    sys.exit(main())

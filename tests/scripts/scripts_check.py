#!/usr/bin/env python3
"""The launch scripts as a user runs them.

--case build-through-link: scripts/build run through a symbolic link to this checkout keeps a
  build tree configured from the checkout's physical path (it must not take it for another
  checkout's and remove it).
--case build-lock: scripts/build waits for the build folder's lock that another build holds (two
  benchmark runs side by side must not build one folder at once), and builds once it is free.
--case build-if-changed: scripts/build-if-changed, in a small git checkout whose scripts/build
  only counts its calls, builds the first time (saying so on stderr, standard output left clean),
  then not while nothing changed, and again after a tracked file changed, a new file came, the
  stamp's tree was removed or built by other means (its build log changed); it exits with a failing build's status and builds again next time.
--case quiet-static-link: cmake/quiet-static-link, the target tree's link launcher, drops glibc's
  note on getaddrinfo (with the "in function" line that introduces it) and keeps every other line
  of the linker, on stderr, the command's standard output where it was, and its exit status.
--case user-mistakes: the commands given what a user gets wrong (no arguments, an unknown option
  or tree, a missing or unreadable file, a folder for a file or a file for a folder, a bad
  number, qemu-arm missing, ./mivo called through a link elsewhere), with paths holding spaces, a quote, a letter beyond ASCII and a
  leading '-', named relative to another working folder: each ends with its reason on stderr
  and a failing status before it builds or starts anything (the launchers run from a copy
  whose build steps only complain), never with a traceback or a shell's own error.
--case folder-inputs: a build step over a folder (cmake/folder_inputs.cmake, as the Java class
  folders and test JARs are made) runs again when a file of the folder is removed or renamed
  (its time older than the step's output), so what it made of that file does not stay behind,
  and not when nothing changed.
--case run-midlet-sources: scripts/run-midlet compiles a folder of sources that uses every API
  the VM provides (files, PIM, messaging, media controls, record stores) and runs it. The script
  runs from a copy of the launchers whose build steps do nothing (the build tree is built
  already, and a build started by a test would race the others).

usage: scripts_check.py --case CASE --root ROOT --work DIR [--build BUILD --sources DIR]"""
import argparse
import fcntl
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

TIMEOUT = 600


def build_through_link(a):
    root = os.path.realpath(a.root)
    link = os.path.join(a.work, "checkout-link")
    os.symlink(root, link)
    build = os.path.join(a.work, "build")
    tree = os.path.join(build, "host")
    os.makedirs(tree)
    with open(os.path.join(tree, "CMakeCache.txt"), "w") as f:
        f.write("CMAKE_HOME_DIRECTORY:INTERNAL=%s\n" % root)
    open(os.path.join(tree, "build.ninja"), "w").close()
    marker = os.path.join(tree, "kept")
    open(marker, "w").close()
    # The bootstrap stamp of this script's version: bootstrap returns at once.
    with open(os.path.join(root, "scripts", "bootstrap"), "rb") as f:
        stamp = hashlib.sha256(f.read()).hexdigest()[:16]
    with open(os.path.join(build, ".bootstrap-stamp"), "w") as f:
        f.write(stamp + "\n")
    p = subprocess.run([os.path.join(link, "scripts", "build"), "host", "--target", "nothing"],
                       env=dict(os.environ, MIVO_BUILD_DIR=build), stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True, timeout=TIMEOUT)
    if "another checkout" in p.stdout or not os.path.exists(marker):
        return ["scripts/build through a link took the tree for another checkout's:\n" + p.stdout]
    return []


def fake_build_folder(a, root):
    """A build folder whose bootstrap stamp is this checkout's: scripts/build starts at once."""
    build = os.path.join(a.work, "build")
    os.makedirs(os.path.join(build, "host"))
    open(os.path.join(build, "host", "build.ninja"), "w").close()
    with open(os.path.join(root, "scripts", "bootstrap"), "rb") as f:
        stamp = hashlib.sha256(f.read()).hexdigest()[:16]
    with open(os.path.join(build, ".bootstrap-stamp"), "w") as f:
        f.write(stamp + "\n")
    return build


def waiting_in_flock(pid):
    """True when a child process of pid runs flock."""
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)
            if fields[0].endswith("(flock") and int(fields[1].split()[1]) == pid:
                return True
        except (OSError, ValueError, IndexError):
            continue
    return False


def build_lock(a):
    root = os.path.realpath(a.root)
    build = fake_build_folder(a, root)
    # A cmake that only says it was called.
    tools = os.path.join(a.work, "bin")
    os.makedirs(tools)
    calls = os.path.join(a.work, "calls")
    with open(os.path.join(tools, "cmake"), "w") as f:
        f.write('#!/bin/sh\necho "$@" >>"%s"\n' % calls)
    os.chmod(os.path.join(tools, "cmake"), 0o755)
    env = dict(os.environ, MIVO_BUILD_DIR=build, PATH=tools + os.pathsep + os.environ["PATH"])
    env.pop("MIVO_BUILD_LOCKED", None)
    with open(os.path.join(build, ".build.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        p = subprocess.Popen([os.path.join(root, "scripts", "build"), "host"], env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True)
        # Until it builds (wrong) or waits in flock (its child process of that name).
        deadline = time.time() + TIMEOUT
        while not os.path.exists(calls) and not waiting_in_flock(p.pid) and p.poll() is None and time.time() < deadline:
            time.sleep(0.1)
        time.sleep(0.5)
        early = os.path.exists(calls)
        fcntl.flock(lock, fcntl.LOCK_UN)
    out, _ = p.communicate(timeout=TIMEOUT)
    built = os.path.exists(calls)
    if early or not built or p.returncode != 0:
        return ["scripts/build %s while another held the lock, %s after (status %d):\n%s" % (
            "built" if early else "waited", "built" if built else "did not build", p.returncode, out)]
    return []


def build_if_changed(a):
    checkout = os.path.join(a.work, "checkout")
    os.makedirs(os.path.join(checkout, "scripts"))
    shutil.copy(os.path.join(a.root, "scripts", "build-if-changed"), os.path.join(checkout, "scripts"))
    calls = os.path.join(a.work, "calls")
    build = os.path.join(checkout, "scripts", "build")
    with open(build, "w") as f:
        f.write('#!/bin/sh\necho "$@" >>"%s"\necho "[1/1] building"\nexit "${FAKE_BUILD_STATUS:-0}"\n' % calls)
    os.chmod(build, 0o755)
    with open(os.path.join(checkout, "scripts", "bootstrap"), "w") as f:
        f.write("#!/bin/sh\n")
    with open(os.path.join(checkout, "main.cpp"), "w") as f:
        f.write("int main() {}\n")
    with open(os.path.join(checkout, ".gitignore"), "w") as f:
        f.write("/build/\n")
    git = ["git", "-C", checkout, "-c", "user.name=t", "-c", "user.email=t@t"]
    for args in (["init", "-q"], ["add", "-A"], ["commit", "-qm", "first"]):
        subprocess.run(git + args, check=True, timeout=TIMEOUT)
    env = dict(os.environ)
    env.pop("MIVO_BUILD_DIR", None)

    def step(what, built, status=0, **extra):
        open(calls, "a").close()
        before = open(calls).read().count("\n")
        p = subprocess.run([os.path.join(checkout, "scripts", "build-if-changed"), "arm", "mivo"], env=dict(env, **extra),
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=TIMEOUT)
        ran = open(calls).read().count("\n") - before
        problems = []
        if ran != (1 if built else 0):
            problems.append("the build ran %d times" % ran)
        if p.stdout:
            problems.append("standard output %r" % p.stdout)
        if built and ("mivo: " not in p.stderr or "[1/1] building" not in p.stderr):
            problems.append("stderr does not say so with the build's progress: %r" % p.stderr)
        if not built and p.stderr:
            problems.append("stderr %r" % p.stderr)
        if p.returncode != status:
            problems.append("status %d" % p.returncode)
        return ["%s: %s" % (what, "; ".join(problems))] if problems else []

    failures = step("first call", True)
    failures += step("nothing changed", False)
    with open(os.path.join(checkout, "main.cpp"), "a") as f:
        f.write("// more\n")
    failures += step("a tracked file changed", True)
    failures += step("nothing changed since", False)
    with open(os.path.join(checkout, "new.cpp"), "w") as f:
        f.write("\n")
    failures += step("a new file", True)
    shutil.rmtree(os.path.join(checkout, "build", "arm"))
    failures += step("the tree removed", True)
    failures += step("nothing changed after that", False)
    with open(os.path.join(checkout, "build", "arm", ".ninja_log"), "a") as f:
        f.write("a build by other means\n")
    failures += step("the tree built by other means", True)
    failures += step("nothing changed after that either", False)
    with open(os.path.join(checkout, "main.cpp"), "a") as f:
        f.write("// broken\n")
    failures += step("a failing build", True, status=3, FAKE_BUILD_STATUS="3")
    failures += step("after a failing build", True)
    return failures


def quiet_static_link(a):
    note = ("gtest-all.cc:(.text+0xd3bc): warning: Using 'getaddrinfo' in statically linked applications requires at "
            "runtime the shared libraries from the glibc version used for linking")
    kept = ["ld: main.o: in function `main':", "main.cpp:(.text+0x8): undefined reference to `f'",
            "ld: warning: x.o: missing .note.GNU-stack section implies executable stack"]
    messages = ["ld: libgtest.a(gtest-all.cc.o): in function `MakeConnection()':", note, kept[0], kept[1],
                "ld: sockets.o: in function `Resolve':", note.replace("gtest-all.cc", "sockets.cpp"), kept[2]]
    text = os.path.join(a.work, "messages.txt")
    with open(text, "w") as f:
        f.write("\n".join(messages) + "\n")
    p = subprocess.run([os.path.join(a.root, "cmake", "quiet-static-link"), "sh", "-c",
                        'echo linked; cat "$0" >&2; exit 7', text],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=TIMEOUT)
    if p.returncode != 7 or p.stdout != "linked\n" or p.stderr.splitlines() != kept:
        return ["quiet-static-link: status %d, stdout %r, stderr %r" % (p.returncode, p.stdout, p.stderr)]
    return []


def launcher_copy(a, build_script):
    """A copy of the checkout's launchers (links to its scripts) whose scripts/build and
    scripts/build-if-changed are build_script."""
    fake = os.path.join(a.work, "root")
    os.makedirs(os.path.join(fake, "scripts"))
    for name in os.listdir(os.path.join(a.root, "scripts")):
        if name not in ("build", "build-if-changed"):
            os.symlink(os.path.join(a.root, "scripts", name), os.path.join(fake, "scripts", name))
    for name in ("build", "build-if-changed"):
        with open(os.path.join(fake, "scripts", name), "w") as f:
            f.write(build_script)
        os.chmod(os.path.join(fake, "scripts", name), 0o755)
    for name in ("mivo", "test"):
        os.symlink(os.path.join(a.root, name), os.path.join(fake, name))
    return fake


def user_mistakes(a):
    fake = launcher_copy(a, '#!/bin/sh\necho "BUILT $0 $*" >&2\nexit 0\n')
    # Names a shell or a careless script would split, quote or take for an option.
    place = os.path.join(a.work, "dir with 'quote' and \u00e9")
    os.makedirs(os.path.join(place, "empty folder"))
    jar = os.path.join(place, "-game \u00e9.jar")
    with open(jar, "w") as f:
        f.write("x\n")
    # Without qemu-arm: a PATH holding only what the launcher itself needs.
    bare = os.path.join(a.work, "bare-bin")
    os.makedirs(bare)
    for tool in ("bash", "dirname", "uname", "cat", "readlink"):
        os.symlink(shutil.which(tool), os.path.join(bare, tool))
    # ./mivo called through a link of its own elsewhere (~/bin/mivo) still finds its checkout.
    os.symlink(os.path.join(os.path.realpath(a.root), "mivo"), os.path.join(bare, "mivo"))
    device = os.path.join(a.work, "device")
    s, r = os.path.join(fake, "scripts"), os.path.realpath(a.root)
    # (command, extra environment, status, what stderr says)
    cases = [
        ([s + "/sms", "file", "missing.sms"], {}, 1, "sms: cannot read missing.sms"),
        ([s + "/sms", "file", "empty folder"], {}, 1, "Is a directory"),
        ([s + "/sms", "send", "--from", "1", "--hex", "zz"], {}, 2, "not hexadecimal"),
        ([s + "/sms", "send", "--from", "1", "--text", "hi", "--reference", "300"], {}, 2, "from 0 to 255"),
        ([s + "/sms", "send", "--from", "1", "--text", "hi", "--order", "x"], {}, 2, "segment numbers"),
        ([s + "/sms", "send", "--from", "1", "--text", "hi", "--root", jar], {}, 1, "Not a directory"),
        ([s + "/pim-store"], {}, 2, "usage: scripts/pim-store"),
        ([s + "/pim-store", "--encoding"], {}, 2, "usage: scripts/pim-store"),
        ([s + "/pim-store", "import", "missing.vcf"], {}, 4, "cannot import missing.vcf: no such file"),
        ([s + "/pim-store", "import", "empty folder"], {}, 4, "not a file"),
        ([s + "/pim-store", "export", jar], {}, 4, "not a folder"),
        ([s + "/run-midlet"], {}, 2, "usage: scripts/run-midlet"),
        ([s + "/run-midlet", "--bogus", jar], {}, 2, "usage: scripts/run-midlet"),
        ([s + "/run-midlet", "--seconds", "5s", jar], {}, 2, "not a number of seconds: 5s"),
        ([s + "/run-midlet", "--screen", "240x320x2", jar], {}, 2, "not a screen size"),
        ([s + "/run-midlet", "-missing.jar"], {}, 2, "no such JAR or folder of sources: -missing.jar"),
        ([s + "/run-midlet", "empty folder"], {}, 2, "no Java sources"),
        ([s + "/run-midlet", "--input", "missing.txt", jar], {}, 2, "cannot read the input script"),
        ([s + "/run-midlet", "--shot", "no folder/a.png", jar], {}, 2, "for the shot"),
        ([s + "/run-java"], {}, 2, "usage: scripts/run-java"),
        ([s + "/run-java", "empty folder", "Main"], {}, 2, "no folder of Java sources"),
        ([fake + "/mivo", "-list"], {"PATH": bare}, 4, "qemu-arm, which runs the ARM build on this machine, is missing"),
        ([bare + "/mivo", "-list"], {"PATH": bare}, 4, "qemu-arm, which runs the ARM build on this machine, is missing"),
        ([r + "/scripts/build", "nosuch"], {}, 2, "no tree named nosuch"),
        ([r + "/scripts/bootstrap", "--help"], {}, 2, "usage: scripts/bootstrap"),
        ([s + "/with-window", "--help"], {}, 2, "usage: scripts/with-window"),
        ([r + "/scripts/bench", "nosuch"], {}, 2, "unknown kernel(s) nosuch"),
        ([r + "/scripts/bench", "--ops", "nosuch"], {}, 2, "unknown operation(s) nosuch"),
        ([r + "/scripts/api-check", "missing", "missing.xml"], {}, 1, "cannot read the classes of missing"),
        ([r + "/scripts/test-2cores", "--cores"], {}, 2, "--cores needs two cores"),
    ]
    failures = []
    for command, extra, status, says in cases:
        env = dict(os.environ, MIVO_DEVICE_ROOT=device, MIVO_BUILD_DIR=os.path.join(a.work, "no-build"), **extra)
        p = subprocess.run(command, cwd=place, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                           timeout=TIMEOUT)
        wrong = [w for w in ("Traceback", "unbound variable", "command not found", "BUILT") if w in p.stderr]
        if p.returncode != status or says not in p.stderr or wrong:
            failures.append("%s: status %d (wanted %d), stderr %r" % (
                " ".join(os.path.relpath(c, a.work) if c.startswith(a.work) else c for c in command[:3]),
                p.returncode, status, p.stderr[-400:]))
    return failures


def folder_inputs(a):
    project, src = os.path.join(a.work, "project"), os.path.join(a.work, "project", "src")
    os.makedirs(os.path.join(src, "sub"))
    for name in ("A.java", "sub/B.java", "notes.txt"):
        with open(os.path.join(src, name), "w") as f:
            f.write("class X {}\n")
    runs = os.path.join(a.work, "runs")
    # The step lists the folder's sources, as ecj-build.py compiles whatever the folder holds.
    with open(os.path.join(project, "CMakeLists.txt"), "w") as f:
        f.write('cmake_minimum_required(VERSION 3.20)\nproject(inputs NONE)\n'
                'include("%s/cmake/folder_inputs.cmake")\n'
                'mivo_folder_inputs(sources "${CMAKE_SOURCE_DIR}/src" PATTERN "*.java")\n'
                'add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/made.txt"\n'
                '  COMMAND sh -c "cd src && find . -name \'*.java\' | sort > \'${CMAKE_BINARY_DIR}/made.txt\'; echo run >> \'%s\'"\n'
                '  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" DEPENDS ${sources} VERBATIM)\n'
                'add_custom_target(made ALL DEPENDS "${CMAKE_BINARY_DIR}/made.txt")\n'
                % (os.path.realpath(a.root), runs))
    build = os.path.join(a.work, "build")
    subprocess.run(["cmake", "-S", project, "-B", build, "-G", "Ninja"], check=True, stdout=subprocess.DEVNULL,
                   timeout=TIMEOUT)

    def step(what, made):
        open(runs, "a").close()
        before = open(runs).read().count("\n")
        p = subprocess.run(["cmake", "--build", build], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           timeout=TIMEOUT)
        ran = open(runs).read().count("\n") - before
        got = open(os.path.join(build, "made.txt")).read().split()
        if p.returncode != 0 or got != made or ran != (1 if what != "nothing changed" else 0):
            return ["%s: the step ran %d times and made %s (wanted %s):\n%s" % (what, ran, got, made, p.stdout)]
        return []

    failures = step("first build", ["./A.java", "./sub/B.java"])
    failures += step("nothing changed", ["./A.java", "./sub/B.java"])
    os.remove(os.path.join(src, "sub", "B.java"))
    failures += step("a source removed", ["./A.java"])
    old = os.path.getmtime(os.path.join(build, "made.txt")) - 100
    os.rename(os.path.join(src, "A.java"), os.path.join(src, "sub", "C.java"))
    os.utime(os.path.join(src, "sub", "C.java"), (old, old))
    failures += step("a source renamed, its time older than the output", ["./sub/C.java"])
    return failures


def run_midlet_sources(a):
    fake = launcher_copy(a, "#!/bin/sh\nexit 0\n")
    sources = os.path.join(a.work, "sources")
    shutil.copytree(a.sources, sources)
    # Newer than any JAR run-midlet cached for this folder: it compiles them again.
    for d, _, files in os.walk(sources):
        for name in files:
            os.utime(os.path.join(d, name))
    device = tempfile.mkdtemp(prefix="mivo-device-")
    env = dict(os.environ, MIVO_BUILD_DIR=a.build, MIVO_DEVICE_ROOT=device)
    for name in ("MIVO_INPUT", "MIVO_SHOT", "MIVO_SHOT_DIR", "MIVO_SECONDS", "MIVO_WINDOW", "MIVO_SCREEN"):
        env.pop(name, None)
    try:
        p = subprocess.run([os.path.join(fake, "scripts", "run-midlet"), sources], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=TIMEOUT)
    finally:
        shutil.rmtree(device, ignore_errors=True)
    expected = ["APIs linked: 8", "file roots listed: true", "PIM lists: 1", "media types: true"]
    lines = [l for l in p.stdout.splitlines() if l in expected]
    if p.returncode != 0 or lines != expected:
        return ["scripts/run-midlet on sources using every API: status %d:\n%s" % (p.returncode, p.stdout)]
    return []


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--case", required=True,
                    choices=["build-through-link", "build-lock", "build-if-changed", "quiet-static-link", "user-mistakes",
                             "folder-inputs", "run-midlet-sources"])
    ap.add_argument("--root", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--build")
    ap.add_argument("--sources")
    a = ap.parse_args()
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    cases = {"build-through-link": build_through_link, "build-lock": build_lock, "build-if-changed": build_if_changed,
             "quiet-static-link": quiet_static_link, "user-mistakes": user_mistakes,
             "folder-inputs": folder_inputs,
             "run-midlet-sources": run_midlet_sources}
    failures = cases[a.case](a)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

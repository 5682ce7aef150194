"""An untrusted suite placed on a device root as an installation leaves it (the suite database
naming it and its JAR), and runs of mivo on that root with an input script."""
import os
import shutil
import struct
import subprocess

SEP = ", \\\n\t"


def database(midlet_name, midlet_class):
    return ("nextroot=2\n"
            "suite=Asking" + SEP + SEP.join(["vendor=mivo tests", "root=s1_", "num=1", "preinstalled=N",
                                             "removable=Y", "install_time=0", "version=1.0",
                                             "domain=untrusted"]) + "\n"
            "midlet=" + midlet_name + SEP + "class=" + midlet_class + "\n")


def place(root, jar, midlet_name, midlet_class):
    """The suite as number 1 of the device root; answers the suite database's folder."""
    base = os.path.join(root, "Windows", "appdb")
    os.makedirs(base)
    data = database(midlet_name, midlet_class).encode("utf-8")
    with open(os.path.join(base, "selector.utf"), "wb") as f:
        f.write(struct.pack(">H", len(data)) + data)
    shutil.copy(jar, os.path.join(base, "s1_suite.jar"))
    return base


def run(mivo, emulator, root, args, script, shots):
    """mivo ARGS on the device root, driven by SCRIPT, pictures saved into SHOTS: the console
    lines without their "[JAVA]" prefix followed by "exit status: N", and the whole log."""
    env = dict(os.environ, MIVO_DEVICE_ROOT=root, MIVO_INPUT=script, MIVO_SHOT_DIR=shots)
    cmd = ([emulator] if emulator else []) + [mivo] + args
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=600)
    lines = p.stdout.decode("utf-8", "replace").splitlines()
    return [l[len("[JAVA]"):] for l in lines if l.startswith("[JAVA]")] + ["exit status: %d" % p.returncode], lines

"""Runs the VM while a push driver answers its console line by line (a connection or an SMS
sent when the program says it is ready)."""
import subprocess
import threading

CONSOLE = "[JAVA]"


def stream_vm(command, env, on_line=None, timeout=300):
    """Runs command with env. Each console line (its prefix taken off) goes to on_line as it
    arrives; the lines on_line returns follow it in the console. The VM is killed after timeout
    seconds. Returns (console, log, status); log holds every output line."""
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    timer = threading.Timer(timeout, proc.kill)
    timer.start()
    console, log = [], []
    try:
        for raw in proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            log.append(line)
            if line.startswith(CONSOLE):
                console.append(line[len(CONSOLE):])
                if on_line:
                    console += on_line(line[len(CONSOLE):])
    finally:
        proc.wait()
        timer.cancel()
    return console, log, proc.returncode

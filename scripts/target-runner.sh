# Sourced by the launchers (./mivo, scripts/run-java, scripts/run-midlet, scripts/pim-store):
# RUNNER is what runs a target executable on this machine, qemu-arm on one that is not ARM (empty
# on ARM). Without qemu-arm the command ends at once with the reason and status 4, as a command
# that fails does, rather than with the shell's "command not found".
RUNNER=()
case $(uname -m) in
  arm*|aarch64) ;;
  *)
    if ! command -v qemu-arm >/dev/null 2>&1; then
      echo "mivo: qemu-arm, which runs the ARM build on this machine, is missing: install Debian's qemu-user (scripts/bootstrap installs it)" >&2
      exit 4
    fi
    RUNNER=(qemu-arm) ;;
esac

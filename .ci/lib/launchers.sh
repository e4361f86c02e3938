# Sourced. The launchers that run here the programs of a build for another
# machine, by name: the command put before a program, the suffix of the
# programs' file names, the end-to-end tests that cannot hold under the
# launcher whatever the programs do, and what to do when a check under an
# emulator fails once. Used by .ci/compare_builds and .ci/end_to_end_under.

source_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$source_root/.ci/lib/fresh_wine.sh"

declare -A launcher_command launcher_suffix launcher_exclusions launcher_is_emulator

# Tests left out under every launcher: RunErrorReport.* runs run_error_probe,
# a program of the native build, never the launched programs.
end_to_end_tests_of_native_programs='RunErrorReport.*'

# 64-bit ARM Linux programs under qemu's user-mode emulation.
launcher_command[qemu-aarch64]=qemu-aarch64
launcher_suffix[qemu-aarch64]=""
launcher_is_emulator[qemu-aarch64]=yes
# The limit that the test puts on the child's address space binds the
# emulator, which maps the whole guest space, rather than the program.
launcher_exclusions[qemu-aarch64]=SessionFailure.ALineLargerThanMemoryGivesTheAllocationReport
# When a signal ends the guest, qemu writes a line of its own to the terminal,
# where the test expects the key's echo alone.
launcher_exclusions[qemu-aarch64]+=:TerminalSession.TheInterruptAndQuitKeysEndTheProgramByTheirSignals

# 64-bit Windows programs under Wine, in a fresh prefix (start_launcher).
launcher_command[wine]=wine
launcher_suffix[wine]=.exe
launcher_is_emulator[wine]=yes
# The test expects the Linux texts of EBADF and EPIPE; the Windows programs
# report the Windows error code with the system's own text for it (under Wine
# "Invalid handle." and "Pipe not connected.").
launcher_exclusions[wine]=SessionFailure.StandardOutputThatCannotBeWritten
# The test limits the child's address space with a Linux resource limit,
# under which Wine itself cannot start.
launcher_exclusions[wine]+=:SessionFailure.ALineLargerThanMemoryGivesTheAllocationReport
# The test limits the size of the files the child writes with a Linux
# resource limit, which Windows does not have: under Wine the write past it
# ends Wine's own process by SIGXFSZ before the program can report it.
launcher_exclusions[wine]+=:SessionFailure.StandardOutputPastTheFileSizeLimit
# In a pseudo-terminal Wine's own console drives the terminal: it redraws each
# line with escape sequences of its own and takes only a carriage return as
# Enter, where the tests type line feeds.
launcher_exclusions[wine]+=':TerminalSession.*'

# The browser build's WebAssembly programs under Node.js, by the runner the
# pages' loader serves.
launcher_command[node]="node $source_root/web/program/run_in_node.mjs"
launcher_suffix[node]=.wasm
launcher_is_emulator[node]=no
# Node.js replaces a closed standard output with /dev/null before the program
# starts.
launcher_exclusions[node]=SessionFailure.StandardOutputThatCannotBeWritten
# The address-space limit binds Node.js itself long before the program's
# memory; the loader's tests give the program a 300 MB line instead.
launcher_exclusions[node]+=:SessionFailure.ALineLargerThanMemoryGivesTheAllocationReport

# Fails unless NAME is one of the launchers above.
check_launcher() {
    if [ -z "${launcher_command[$1]+known}" ]; then
        echo "no launcher \"$1\"; the launchers:" "${!launcher_command[@]}" >&2
        return 1
    fi
}

# Prepares what launcher NAME needs before its first program, and
# stop_launcher ends it: for Wine a fresh prefix with one server for the whole
# run (.ci/lib/fresh_wine.sh).
start_launcher() {
    if [ "$1" = wine ]; then
        start_fresh_wine
    fi
}
stop_launcher() {
    if [ "$1" = wine ]; then
        stop_wine
    fi
}

# Runs CHECK... (a command that runs programs under launcher NAME, none when
# NAME is empty, and fails when they misbehave) and returns its status. Wine
# and qemu have been seen, once in many hundreds of program starts, to end a
# start with nothing written while every other start in the same run behaved;
# so under an emulator a check that fails runs once more, and fails only if it
# fails again. The first run's output stays in the log.
check_once_more_under_emulator() {
    local launcher=$1 status=0
    shift
    "$@" || status=$?
    if [ "$status" -ne 0 ] && [ -n "$launcher" ] && [ "${launcher_is_emulator[$launcher]}" = yes ]; then
        echo "failed once under $launcher, so run once more: $*"
        status=0
        "$@" || status=$?
    fi
    return "$status"
}

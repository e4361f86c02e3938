"""The run's commands, each in a process group of its own that is killed when
the command ends or times out, and the threads that run the workers: no
process of a run outlives it. A process that left its group (a program on a
pseudo-terminal, or Node.js running one) is found by its executable or its
command line inside the worker copies and killed by its id."""

from __future__ import annotations

import os
import signal
import subprocess
import threading
import time


class Interrupted(Exception):
    pass


class ProcessKeeper:
    """Every command of the run, each in a process group of its own."""

    def __init__(self) -> None:
        self.lock = threading.Lock()
        self.groups: set[int] = set()
        self.stopping = threading.Event()
        self.roots: list[str] = []  # directories whose programs are the run's own

    def run(self, command, cwd, log_path, timeout, environment=None,
            overdue=None) -> tuple[int, bool]:
        """Runs `command` with its output in `log_path`; returns its status and
        whether it timed out. The whole process group is killed at the end.
        With `overdue`, a (directory, seconds) pair, the programs under that
        directory that have run longer than that are killed while it runs."""
        if self.stopping.is_set():
            raise Interrupted()
        with open(log_path, "w") as log:
            process = subprocess.Popen(
                command,
                cwd=cwd,
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=subprocess.STDOUT,
                start_new_session=True,
                env=environment,
            )
            with self.lock:
                self.groups.add(process.pid)
            timed_out = False
            deadline = time.monotonic() + timeout
            try:
                while True:
                    left = deadline - time.monotonic()
                    try:
                        process.wait(timeout=max(0.0, min(left, 2.0)))
                        break
                    except subprocess.TimeoutExpired:
                        if left <= 2.0:
                            timed_out = True
                            break
                        if overdue is not None:
                            self.kill_overdue(*overdue)
            finally:
                self._kill_group(process.pid)
                process.wait()
                with self.lock:
                    self.groups.discard(process.pid)
        if self.stopping.is_set():
            raise Interrupted()
        return process.returncode, timed_out

    @staticmethod
    def _kill_group(group: int) -> None:
        try:
            os.killpg(group, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass

    @staticmethod
    def _runs_from(entry: str, root: str) -> bool:
        """Whether process `entry` runs a program under `root`: its executable
        lies there, or its command line names a WebAssembly program there
        (Node.js running a worker's browser build)."""
        try:
            if os.readlink(f"/proc/{entry}/exe").startswith(root):
                return True
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                arguments = cmdline.read().split(b"\0")
        except OSError:
            return False
        return any(argument.startswith(root.encode()) and argument.endswith(b".wasm")
                   for argument in arguments)

    def kill_strays(self, root: str) -> None:
        """Kills the processes, by id, whose program lies under `root`: those
        that left their group, such as a program on a pseudo-terminal."""
        root = os.path.realpath(root) + os.sep
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            if self._runs_from(entry, root):
                try:
                    os.kill(int(entry), signal.SIGKILL)
                except (ProcessLookupError, PermissionError):
                    pass

    def kill_overdue(self, root: str, seconds: float) -> None:
        """Kills the processes, by id, whose program lies under `root` and that
        have run longer than `seconds`. ctest ends a test at its timeout by
        killing the test's own process; a program that the test started, a
        hung mutant, goes on, and ctest waits for it as long as it holds the
        test's output open."""
        root = os.path.realpath(root) + os.sep
        ticks = os.sysconf("SC_CLK_TCK")
        with open("/proc/uptime") as uptime:
            now = float(uptime.read().split()[0])
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    # The start time is the 22nd field, counted after the
                    # command's name in parentheses, which may hold blanks.
                    started = int(stat.read().rsplit(")", 1)[1].split()[19]) / ticks
            except (OSError, IndexError, ValueError):
                continue
            if now - started > seconds and self._runs_from(entry, root):
                try:
                    os.kill(int(entry), signal.SIGKILL)
                except (ProcessLookupError, PermissionError):
                    pass

    def stop_everything(self) -> None:
        self.stopping.set()
        with self.lock:
            groups = list(self.groups)
        for group in groups:
            self._kill_group(group)
        for root in self.roots:
            self.kill_strays(root)


KEEPER = ProcessKeeper()


def in_threads(functions) -> None:
    """Runs each function in a thread of its own and waits for all. The main
    thread waits in short steps, so that Ctrl+C reaches it at once; then, or
    when a function fails, every process of the run is killed, which makes
    the other threads stop at their next command."""
    failures: list[BaseException] = []

    def guarded(function) -> None:
        try:
            function()
        except Interrupted:
            pass
        except BaseException as error:
            failures.append(error)
            KEEPER.stop_everything()

    threads = [threading.Thread(target=guarded, args=(f,), daemon=True) for f in functions]
    for thread in threads:
        thread.start()
    try:
        for thread in threads:
            while thread.is_alive():
                thread.join(0.2)
    except BaseException:
        KEEPER.stop_everything()
        raise
    if failures:
        raise failures[0]
    if KEEPER.stopping.is_set():
        raise Interrupted()

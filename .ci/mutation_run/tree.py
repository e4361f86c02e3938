"""The files of the tree tested, as a commit or the working tree holds them,
copied into a worker; and which of them are the product code that is
mutated."""

from __future__ import annotations

import os
import subprocess

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PRODUCT_DIRECTORIES = ("console_io", "numeric", "solver")
# Compiled only for Windows, and run by no test here.
OUT_OF_SCOPE = {"console_io/operating_system_windows.cpp"}


def snapshot_files(revision: str | None) -> dict[str, bytes]:
    """The files of the tree: those of `revision`, or with None the tracked and
    untracked, not ignored files of the working tree as they are now."""
    if revision is not None:
        names = subprocess.run(
            ["git", "-C", REPOSITORY, "ls-tree", "-r", "-z", "--name-only", revision],
            check=True, capture_output=True,
        ).stdout.decode().split("\0")
        files = {}
        for name in filter(None, names):
            files[name] = subprocess.run(
                ["git", "-C", REPOSITORY, "show", f"{revision}:{name}"],
                check=True, capture_output=True,
            ).stdout
        return files
    names = subprocess.run(
        ["git", "-C", REPOSITORY, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        check=True, capture_output=True,
    ).stdout.decode().split("\0")
    files = {}
    for name in filter(None, names):
        path = os.path.join(REPOSITORY, name)
        if os.path.isfile(path) and not os.path.islink(path):
            with open(path, "rb") as f:
                files[name] = f.read()
    return files


def sync_tree(files: dict[str, bytes], directory: str) -> None:
    """Makes `directory` hold exactly `files`. A file whose bytes are already
    right is left alone, so that its time stamp keeps an incremental build
    from rebuilding it."""
    present = set()
    for root, _, names in os.walk(directory):
        for name in names:
            present.add(os.path.relpath(os.path.join(root, name), directory))
    for name in present - files.keys():
        os.remove(os.path.join(directory, name))
    for name, content in files.items():
        path = os.path.join(directory, name)
        try:
            with open(path, "rb") as f:
                if f.read() == content:
                    continue
        except FileNotFoundError:
            os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content)


def product_files(files: dict[str, bytes], paths: list[str]) -> list[str]:
    chosen = []
    for name in sorted(files):
        if not name.startswith(tuple(d + "/" for d in PRODUCT_DIRECTORIES)):
            continue
        if not name.endswith((".cpp", ".hpp")) or name in OUT_OF_SCOPE:
            continue
        if paths and not any(name == p or name.startswith(p.rstrip("/") + "/") for p in paths):
            continue
        chosen.append(name)
    return chosen

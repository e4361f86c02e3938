#!/usr/bin/env python3
"""Prints the name of every file opened in a directory, one a line, as the
kernel's inotify reports it, until its standard input ends:

    python3 web/tests/file_opens.py DIRECTORY

"ready" is the first line, once the watch is in place."""
import ctypes
import os
import select
import struct
import sys

IN_OPEN = 0x20
EVENT_HEADER = struct.Struct("iIII")  # watch, mask, cookie, length of the name

libc = ctypes.CDLL(None, use_errno=True)
watch = libc.inotify_init1(os.O_CLOEXEC)
if watch < 0 or libc.inotify_add_watch(watch, os.fsencode(sys.argv[1]), IN_OPEN) < 0:
    sys.exit(f"file_opens: {os.strerror(ctypes.get_errno())}")
print("ready", flush=True)
while True:
    readable, _, _ = select.select([watch, sys.stdin], [], [])
    if sys.stdin in readable and not sys.stdin.buffer.read1(4096):
        break
    if watch in readable:
        events = os.read(watch, 1 << 16)
        offset = 0
        while offset < len(events):
            _, _, _, length = EVENT_HEADER.unpack_from(events, offset)
            name = events[offset + EVENT_HEADER.size:offset + EVENT_HEADER.size + length].rstrip(b"\0")
            print(os.fsdecode(name), flush=True)
            offset += EVENT_HEADER.size + length

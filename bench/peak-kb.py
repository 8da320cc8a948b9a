#!/usr/bin/env python3
"""The peak resident set of a command in KB (the kernel's maximum, as wait4
reports it), its standard output dropped: peak-kb.py COMMAND [ARG...]."""
import os
import sys

pid = os.fork()
if pid == 0:
    fd = os.open(os.devnull, os.O_WRONLY)
    os.dup2(fd, 1)
    os.execv(sys.argv[1], sys.argv[1:])
_, status, usage = os.wait4(pid, 0)
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit("failed: " + " ".join(sys.argv[1:]))
print(usage.ru_maxrss)

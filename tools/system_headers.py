#!/usr/bin/env python3
"""Lists the includes of POSIX and Linux system headers outside platform/.

The program's layers reach the system only through the small functions of
platform/ (docs/LAYERS.md); tests/ and bench/ may include system headers, to
drive processes, limits and sockets around what they test. Every C and C++
source and header below the root is read, except in those three folders, in
hidden folders and in build folders (those holding a CMakeCache.txt). Prints
one line per include found and exits 1 when there is any.

    tools/system_headers.py [ROOT]
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXEMPT = {"platform", "tests", "bench"}
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp")

# POSIX headers that ISO C does not have, signal.h among them (kill and
# sigaction; <csignal> brings the same on glibc), and the Linux and glibc
# ones; whole folders end in "/".
SYSTEM_HEADERS = {
    "aio.h", "cpio.h", "dirent.h", "dlfcn.h", "fcntl.h", "fmtmsg.h", "fnmatch.h", "ftw.h",
    "glob.h", "grp.h", "iconv.h", "langinfo.h", "libgen.h", "monetary.h", "mqueue.h",
    "ndbm.h", "netdb.h", "nl_types.h", "poll.h", "pthread.h", "pwd.h", "regex.h", "sched.h",
    "search.h", "semaphore.h", "spawn.h", "strings.h", "stropts.h", "syslog.h", "tar.h",
    "termios.h", "trace.h", "ulimit.h", "unistd.h", "utime.h", "utmpx.h", "wordexp.h",
    "signal.h", "csignal",
    "alloca.h", "argp.h", "byteswap.h", "crypt.h", "elf.h", "endian.h", "err.h", "error.h",
    "execinfo.h", "features.h", "fstab.h", "getopt.h", "ifaddrs.h", "lastlog.h", "libudev.h",
    "link.h", "malloc.h", "mcheck.h", "mntent.h", "obstack.h", "paths.h", "printf.h", "pty.h",
    "resolv.h", "sgtty.h", "shadow.h", "termio.h", "ucontext.h", "utmp.h", "values.h",
    "wait.h", "xlocale.h",
}
SYSTEM_FOLDERS = ("sys/", "arpa/", "net/", "netinet/", "netpacket/", "linux/", "asm/",
                  "asm-generic/", "bits/", "gnu/", "scsi/", "systemd/")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def is_system_header(name):
    name = name.strip()
    return name in SYSTEM_HEADERS or name.startswith(SYSTEM_FOLDERS)


def sources(root):
    """Yields the path of each source below root the rule covers, relative to root."""
    for folder, dirs, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        if relative == ".":
            dirs[:] = [d for d in dirs if d not in EXEMPT]
        dirs[:] = sorted(d for d in dirs if not d.startswith(".")
                         and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.normpath(os.path.join(relative, name))


def main(argv):
    root = os.path.abspath(argv[1]) if len(argv) > 1 else ROOT
    found = 0
    for path in sources(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if match and is_system_header(match.group(2)):
                    close = ">" if match.group(1) == "<" else '"'
                    print("%s:%d: %s%s%s" % (path, number, match.group(1), match.group(2).strip(), close))
                    found += 1
    if found:
        print("%d system headers outside platform/: put the calls behind a function of platform/ "
              "(docs/LAYERS.md)" % found)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

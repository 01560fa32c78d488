#!/usr/bin/env python3
"""Lists the program's texts that a language's catalogues leave untranslated.

Runs lupdate over the source folders into a scratch catalogue and compares its
(context, source) pairs with the finished messages of every catalogue the build
joins for a language (app/translations/*_<code>.ts, gui/*/translations/*_<code>.ts,
and the catalogues of control/, localdata/ and zeplib/). Prints the missing pairs
per language and exits 1 when any is missing.

    tools/untranslated.py [--lang fr] [--skip-context REGEX] [--lupdate PATH]
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_DIRS = ["app", "gui", "control", "localdata", "zeplib"]
CATALOGUE_GLOBS = ["app/translations/*_{code}.ts"] + [
    d + "/translations/*_{code}.ts" for d in ("gui/*", "control", "localdata", "zeplib")]
LANGUAGES = ["fr", "es", "pt"]


def messages(path, finished_only):
    """Yields (context, source, file:line) of each message of a catalogue,
    the file relative to the checkout."""
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name", "")
        for message in context.iter("message"):
            translation = message.find("translation")
            kind = translation.get("type", "") if translation is not None else "unfinished"
            if finished_only and (kind in ("unfinished", "obsolete", "vanished")
                                  or not "".join(translation.itertext())):
                continue
            location = message.find("location")
            where = ""
            if location is not None:
                source = os.path.normpath(os.path.join(os.path.dirname(path), location.get("filename", "")))
                where = "%s:%s" % (os.path.relpath(source, ROOT), location.get("line", ""))
            yield name, message.findtext("source", ""), where


def program_texts(lupdate):
    with tempfile.TemporaryDirectory() as scratch:
        ts = os.path.join(scratch, "all_fr.ts")
        subprocess.run([lupdate, "-silent", "-recursive", *SOURCE_DIRS, "-ts", ts],
                       cwd=ROOT, check=True)
        return list(messages(ts, finished_only=False))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lang", action="append", choices=LANGUAGES,
                        help="language code to check (default: all)")
    parser.add_argument("--skip-context", action="append", default=[], metavar="REGEX",
                        help="leave out contexts whose whole name matches")
    parser.add_argument("--lupdate", default="/usr/lib/qt6/bin/lupdate")
    args = parser.parse_args()

    skip = [re.compile(pattern) for pattern in args.skip_context]
    texts = [t for t in program_texts(args.lupdate)
             if not any(p.fullmatch(t[0]) for p in skip)]
    missing_any = False
    for code in args.lang or LANGUAGES:
        done = set()
        for pattern in CATALOGUE_GLOBS:
            for path in sorted(glob.glob(os.path.join(ROOT, pattern.format(code=code)))):
                done.update((c, s) for c, s, _ in messages(path, finished_only=True))
        missing = [t for t in texts if (t[0], t[1]) not in done]
        print("%s: %d missing" % (code, len(missing)))
        for context, source, where in missing:
            print("  %s | %r  (%s)" % (context, source, where))
        missing_any = missing_any or bool(missing)
    return 1 if missing_any else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Lists the program's texts that a language's catalogues leave untranslated.

Runs lupdate over the source folders into a scratch catalogue and compares its
(context, source) pairs with the finished messages of every catalogue the build
joins for a language (app/translations/*_<code>.ts, gui/*/translations/*_<code>.ts,
and the catalogues of control/, localdata/ and zeplib/). Prints the missing pairs
per language and exits 1 when any is missing.

It also lists the finished translations with stray blanks, which show as a
doubled blank where the program puts the text beside another: more blanks at
the start or the end than the source has (a word that brings its own blank,
" Addresses", put after one), or two blanks between words where the source
has none. With --blanks it checks only the catalogues named, without lupdate.

    tools/untranslated.py [--lang fr] [--skip-context REGEX] [--lupdate PATH]
    tools/untranslated.py --blanks CATALOGUE...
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


def messages(path, finished_only, with_translation=False):
    """Yields (context, source, file:line) of each message of a catalogue,
    the file relative to the checkout; with_translation adds the translation's
    text."""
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
            text = "".join(translation.itertext()) if translation is not None else ""
            if with_translation:
                yield name, message.findtext("source", ""), where, text
            else:
                yield name, message.findtext("source", ""), where


DOUBLED = re.compile(r"\S {2,}\S")


def stray_blank(source, translation):
    """What is wrong with the blanks of translation against its source's, or
    None."""
    def ends(text):
        return len(text) - len(text.lstrip(" ")), len(text) - len(text.rstrip(" "))
    (src_start, src_end), (tr_start, tr_end) = ends(source), ends(translation)
    if tr_start > src_start:
        return "starts with %d blanks, its source with %d" % (tr_start, src_start)
    if tr_end > src_end:
        return "ends with %d blanks, its source with %d" % (tr_end, src_end)
    if len(DOUBLED.findall(translation)) > len(DOUBLED.findall(source)):
        return "two blanks between words"
    return None


def stray_blanks(paths):
    """Prints each finished translation of the catalogues with stray blanks;
    their number."""
    found = 0
    for path in paths:
        for context, source, where, text in messages(path, finished_only=True, with_translation=True):
            fault = stray_blank(source, text)
            if fault:
                found += 1
                print("  %s | %r -> %r: %s (%s)" % (context, source, text, fault,
                                                   os.path.relpath(path, ROOT)))
    return found


def catalogues_of(code):
    """The catalogues the build joins for the language code."""
    return [path for pattern in CATALOGUE_GLOBS
            for path in sorted(glob.glob(os.path.join(ROOT, pattern.format(code=code))))]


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
    parser.add_argument("--blanks", nargs="+", metavar="CATALOGUE",
                        help="only list the stray blanks of these catalogues")
    args = parser.parse_args()
    if args.blanks:
        found = stray_blanks(args.blanks)
        print("%d with stray blanks" % found)
        return 1 if found else 0

    skip = [re.compile(pattern) for pattern in args.skip_context]
    texts = [t for t in program_texts(args.lupdate)
             if not any(p.fullmatch(t[0]) for p in skip)]
    faulty = False
    for code in args.lang or LANGUAGES:
        done = set()
        catalogues = catalogues_of(code)
        for path in catalogues:
            done.update((c, s) for c, s, _ in messages(path, finished_only=True))
        missing = [t for t in texts if (t[0], t[1]) not in done]
        print("%s: %d missing" % (code, len(missing)))
        for context, source, where in missing:
            print("  %s | %r  (%s)" % (context, source, where))
        blanks = stray_blanks(catalogues)
        print("%s: %d with stray blanks" % (code, blanks))
        faulty = faulty or bool(missing) or bool(blanks)
    if not args.lang:
        # English needs no translation; what its catalogue holds keeps its
        # blanks all the same.
        blanks = stray_blanks(catalogues_of("en"))
        print("en: %d with stray blanks" % blanks)
        faulty = faulty or bool(blanks)
    return 1 if faulty else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Shows whether compiling the libraries' files in batches changed any of
their functions: a name a file defines that a later file of its batch
takes for its own (an overload or a using-directive seen across files)
would change what a function calls without a compile error.

Usage: configure two build folders alike but for -DZW_LIBRARY_BATCH_SIZE=0
in one of them, build the libraries in both (-O0 keeps the functions whole),
then

    tools/batchcheck.py <unbatched build> <batched build>

For every function of every static library it compares the set of its
bodies (one per object that holds it): instructions with addresses taken
out and relocations named by the symbol they reach. The units' own
initialisers differ by nature and are left out. Exits 1 when any other
function differs, listing it.
"""
import collections
import os
import re
import subprocess
import sys

SKIP = re.compile(r'^(__tls_init|_GLOBAL__sub_I|__static_initialization_and_destruction|_Z41__static_initialization_and_destruction|\.)')
PC_RELATIVE = ('R_X86_64_PC32', 'R_X86_64_PLT32')
PADDING = re.compile(r'^(nop|xchg\s+%ax,%ax|cs nopw|data16|int3)')


def objdump(*args):
    return subprocess.run(['objdump', *args], capture_output=True, text=True, check=True).stdout


def member_of(line):
    return line.split(':')[0] if line.endswith('file format elf64-x86-64') else None


def function_symbols(archive):
    """(member, section) -> {offset: function name}: the assembler names a
    call to a function of the same file by its section and offset."""
    table = collections.defaultdict(dict)
    member = None
    for line in objdump('-t', '-w', archive).splitlines():
        member = member_of(line) or member
        m = re.match(r'^([0-9a-f]{16}) (.{7}) (\S+)\s+[0-9a-f]{16}\s+(\S+)$', line)
        if m and m.group(2)[6] == 'F':
            table[(member, m.group(3))].setdefault(int(m.group(1), 16), m.group(4))
    return table


def relocation_target(kind, target, member, table):
    m = re.match(r'^(\.[\w.]+?)(?:([+-])0x([0-9a-f]+))?$', target)
    if not m:
        return target
    addend = int(m.group(3) or '0', 16) * (-1 if m.group(2) == '-' else 1)
    offset = addend + (4 if kind in PC_RELATIVE else 0)
    return table.get((member, m.group(1)), {}).get(offset, m.group(1))


def bodies(archive):
    table = function_symbols(archive)
    functions = collections.defaultdict(set)
    member = name = None
    body = []

    def flush():
        while body and PADDING.match(body[-1]):
            body.pop()
        if name:
            functions[name].add('\n'.join(body))

    for line in objdump('-d', '-r', '--no-show-raw-insn', archive).splitlines():
        if member_of(line):
            flush()
            member, name = member_of(line), None
            continue
        m = re.match(r'^[0-9a-f]{16} <(.+)>:$', line)
        if m:
            flush()
            name, body = m.group(1), []
            continue
        m = re.match(r'^\s+[0-9a-f]+:\s+(R_X86_64_\S+)\s+(\S+)$', line)
        if name and m:
            kind, target = m.groups()
            # A call to a function of the same file is PLT32 or PC32 as the
            # assembler pleases: the same call.
            target = re.sub(r'-0x4$', '', relocation_target(kind, target, member, table))
            body.append('  reloc ' + target)
            continue
        m = re.match(r'^\s+[0-9a-f]+:\s+(.*)$', line)
        if name and m:
            ins = re.sub(r'\b[0-9a-f]+ <', '<', m.group(1))
            ins = re.sub(r'<\.[\w.]+(\+0x[0-9a-f]+)?>', '<section>', ins)
            ins = re.sub(r'-?0x[0-9a-f]+\(%rip\)(.*# <)', r'X(%rip)\1', ins)
            body.append(ins)
    flush()
    return functions


def main(unbatched, batched):
    differing = 0
    for root, _, files in os.walk(unbatched):
        for file in sorted(files):
            if not file.endswith('.a'):
                continue
            path = os.path.join(root, file)
            rel = os.path.relpath(path, unbatched)
            other = os.path.join(batched, rel)
            if not os.path.exists(other):
                print(f'{rel}: not in {batched}')
                differing += 1
                continue
            a, b = bodies(path), bodies(other)
            changed = sorted(n for n in set(a) | set(b) if not SKIP.match(n) and a.get(n) != b.get(n))
            print(f'{rel}: {len(set(a) | set(b))} functions, {len(changed)} differ')
            for n in changed:
                print('   ', n)
            differing += len(changed)
    return 1 if differing else 0


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))

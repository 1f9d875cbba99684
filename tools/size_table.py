#!/usr/bin/env python3
"""What costs the bytes of a program, from what the build leaves: its sections as shipped
(stripped), and from the linker's map the bytes each part brought in: the program's own
layers (one whole when they are optimised together at the link) and resources, and each library of the C and C++ runtime (the largest of their
members beside it). Uninitialised data (.bss) and debug information take no room in the
shipped file and are left out.

    size_table.py PROGRAM MAP OBJDUMP
"""
import collections
import re
import subprocess
import sys

# The program's own parts, by the folder of the build tree their objects come from.
OWN_PARTS = ("services", "frame", "launcher", "app", "resources")
# The C and C++ runtime: the compiler's and MinGW-w64's libraries and start-up objects. Any
# other library is a system DLL's import library (the tables of the functions called there).
RUNTIME = ("stdc++", "supc++", "gcc", "gcc_eh", "mingw32", "mingwex", "msvcrt", "pthread",
           "winpthread", "crt2.o", "crtbegin.o", "crtend.o", "dll stuff", "linker stubs")


def sections(program, objdump):
    """(name, size) of each section of the program as shipped."""
    out = subprocess.run([objdump, "-h", program], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        fields = line.split()
        if len(fields) > 2 and fields[0].isdigit() and fields[1].startswith("."):
            yield fields[1], int(fields[2], 16)


def input_sections(map_text):
    """(section, size, input file) of each input section the linker placed, from its map.
    A long section name puts the address and size on the next line."""
    pending = None
    for line in map_text.splitlines():
        if pending is not None:
            fields = line.split()
            if len(fields) == 3 and fields[0].startswith("0x"):
                yield pending, int(fields[1], 16), fields[2]
            pending = None
            continue
        match = re.match(r"^ (\.\S+)(?:\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*))?$", line)
        if not match:
            continue
        if match.group(2) is None:
            pending = match.group(1)
        else:
            yield match.group(1), int(match.group(3), 16), match.group(4).strip()


def part_of(input_file):
    """The part an input file belongs to, and its member (an object inside a library)."""
    member = re.search(r"\(([^)]*)\)$", input_file)
    path = input_file[: member.start()] if member else input_file
    member = member.group(1) if member else ""
    folder = path.split("/")[0]
    if folder in OWN_PARTS:
        return "own: " + folder, member
    # The code the link-time optimisation made of the layers' libraries as one whole.
    if re.search(r"\.ltrans\d*\.ltrans\.o$", path):
        return "own: the layers, optimised as one", ""
    name = re.sub(r"^lib|\.a$", "", path.rsplit("/", 1)[-1])
    return ("runtime: " if name in RUNTIME else "imports: ") + name, member


def main():
    program, map_file, objdump = sys.argv[1:4]
    for name, size in sections(program, objdump):
        print(f"  section {name:8} {size / 1024:7.1f} KB")
    parts = collections.Counter()
    members = collections.defaultdict(collections.Counter)
    with open(map_file, encoding="utf-8", errors="replace") as text:
        for section, size, input_file in input_sections(text.read()):
            if size == 0 or section.startswith((".debug", ".bss", ".zdebug")):
                continue
            part, member = part_of(input_file)
            parts[part] += size
            members[part][member] += size
    kinds = (("own", "the program's own code, data and resources"), ("runtime", "the C and C++ runtime"),
             ("imports", "the system DLLs' import tables"))
    for kind, label in kinds:
        total = sum(size for part, size in parts.items() if part.startswith(kind))
        print(f"  {label:44} {total / 1024:7.1f} KB")
    order = [kind for kind, _ in kinds]
    for part, size in sorted(parts.items(), key=lambda item: (order.index(item[0].split(":")[0]), -item[1])):
        line = f"    {part:42} {size / 1024:7.1f} KB"
        largest = [m for m, _ in members[part].most_common(3) if m and part.startswith("runtime")]
        if largest:
            line += "  (" + ", ".join(re.sub(r"^lib\w+_a-|\.o$", "", m) for m in largest) + ")"
        print(line)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The layering check: a C++ file may include headers of its own part and of the parts it reaches.

  check_layering.py --root DIR --parts FILE [--include DIR]... [--skip REL]... [--compiler CXX]

FILE has one line per part, "part: reached parts" (written by cmake/LayerRules.cmake). Every .h, .hpp,
.inl, .ipp, .c, .cc and .cpp below DIR must belong to a part; folders holding a CMakeCache.txt (build
trees), hidden folders and the --skip folders are left out. The includes are the compiler's own: each
file goes through the preprocessor with -H, which names every header it opens and how deep, so a
quoted path, angle brackets, a relative path or a macro resolve exactly as in the build. Headers that
are not in the tree (system, third party, generated) are not looked at.
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys

SOURCES = ('.h', '.hpp', '.inl', '.ipp', '.c', '.cc', '.cpp')


def read_parts(path):
    parts = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            if ':' in line:
                part, reach = line.split(':', 1)
                parts[part.strip()] = set(reach.split())
    return parts


def part_of(rel, parts):
    best = None
    for p in parts:
        if (rel == p or rel.startswith(p + '/')) and (best is None or len(p) > len(best)):
            best = p
    return best


def tree_files(root, skip):
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        rel_dir = '' if rel_dir == '.' else rel_dir
        dirnames[:] = sorted(d for d in dirnames if not d.startswith('.')
                             and not os.path.exists(os.path.join(dirpath, d, 'CMakeCache.txt'))
                             and os.path.join(rel_dir, d) not in skip)
        for name in sorted(filenames):
            if name.endswith(SOURCES):
                yield os.path.join(rel_dir, name)


def direct_includes(compiler, root, includes, rel):
    """The headers the file itself opens, as the preprocessor found them; missing ones pass (-MG)."""
    cmd = [compiler, '-std=c++20', '-x', 'c++', '-nostdinc', '-nostdinc++', '-M', '-MG', '-H',
           '-I', root] + [a for inc in includes for a in ('-I', inc)] + [os.path.join(root, rel), '-o', os.devnull]
    run = subprocess.run(cmd, capture_output=True, text=True)
    found = []
    for line in run.stderr.splitlines():
        if line.startswith('. '):
            found.append(os.path.normpath(os.path.join(root, line[2:].strip())))
    return run.returncode, found, run.stderr


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--root', required=True)
    ap.add_argument('--parts', required=True)
    ap.add_argument('--include', action='append', default=[])
    ap.add_argument('--skip', action='append', default=[])
    ap.add_argument('--compiler', default='c++')
    args = ap.parse_args()
    root = os.path.realpath(args.root)
    parts = read_parts(args.parts)
    files = list(tree_files(root, set(args.skip)))

    faults = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        runs = pool.map(lambda rel: direct_includes(args.compiler, root, args.include, rel), files)
        for rel, (code, found, err) in zip(files, runs):
            part = part_of(rel, parts)
            if part is None:
                faults.append(f'layering: {rel} belongs to no part of the build')
                continue
            if code != 0:
                faults.append(f'layering: the preprocessor could not read {rel}:\n{err}')
                continue
            allowed = parts[part] | {part}
            for header in found:
                target = os.path.relpath(os.path.realpath(header), root)
                if target.startswith('..'):
                    continue
                used = part_of(target, parts)
                if used is not None and used not in allowed:
                    faults.append(f'layering: {rel} includes {target}, a header of {used}/, which {part}/ may not use')
    for fault in faults:
        print(fault)
    if faults:
        print(f'layering: {len(faults)} wrong-way include(s) or unplaced file(s)')
        return 1
    print(f'layering: every include of {len(files)} files points down ({", ".join(sorted(parts))})')
    return 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Reads a trace of `strace -f -y` and checks that the program's writes survive a power cut.

  check_syncs.py TRACE PROGRAM_FOLDER DESTINATION BACKUP VIEW TRASH

Every folder is a host path. The rules, each checked for every call of the trace:
  - a rename into the program folder, the destination (or a folder below it), the backup folder
    (or below) or the Trash's files folder is followed by an fsync of the folder it renamed into
    before the program ends;
  - a file of the view folder that is deleted (unlink) after a backup copy of it was renamed into
    the backup folder goes only after an fsync of that copy's folder;
  - a file of the view folder moved into the Trash goes only after an fsync of the Trash's info
    folder (its note is on disk) and is followed by an fsync of the files folder.
Prints one line per violation and a summary; exits with 1 when there was any."""

import os
import re
import sys

trace, program, destination, backup, view, trash = sys.argv[1:7]

call_re = re.compile(r'^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+)')
quoted = re.compile(r'"((?:[^"\\]|\\.)*)"')
fd_path = re.compile(r'^\d+<(.*)>$')


def unescape(s):
    # strace prints non-printable bytes as \ooo or \xhh; names here are UTF-8.
    return bytes(s, 'utf-8').decode('unicode_escape').encode('latin-1').decode('utf-8', 'replace')


def under(path, folder):
    return path == folder or path.startswith(folder.rstrip('/') + '/')


events = []  # (index, kind, data)
with open(trace, encoding='utf-8', errors='replace') as f:
    for line in f:
        m = call_re.match(line.strip())
        if not m or int(m.group(4)) < 0:
            continue
        name, args = m.group(2), m.group(3)
        if name in ('rename', 'renameat', 'renameat2'):
            paths = [unescape(p) for p in quoted.findall(args)]
            if len(paths) >= 2:
                events.append(('rename', paths[0], paths[1]))
        elif name in ('fsync', 'fdatasync'):
            fm = fd_path.match(args.split(',')[0].strip())
            if fm:
                events.append((name, unescape(fm.group(1)), None))
        elif name in ('unlink', 'unlinkat'):
            paths = [unescape(p) for p in quoted.findall(args)]
            if paths:
                events.append(('unlink', paths[-1], None))

watched = [program, destination, backup, os.path.join(trash, 'files')]
violations = []
checked = {'renames': 0, 'backups': 0, 'trashed': 0}


def synced_between(folder, start, end):
    return any(e[0] == 'fsync' and e[1] == folder for e in events[start:end])


for i, (kind, a, b) in enumerate(events):
    if kind != 'rename':
        continue
    target_dir = os.path.dirname(b)
    if any(under(target_dir, w) for w in watched) and not (under(b, program) and os.path.basename(b).startswith('quilb-')):
        checked['renames'] += 1
        if not synced_between(target_dir, i + 1, len(events)):
            violations.append(f'rename #{i} into {target_dir} ({os.path.basename(b)}) is never followed by a sync of its folder')
    if under(a, view) and under(b, os.path.join(trash, 'files')):
        checked['trashed'] += 1
        note_dir = os.path.join(trash, 'info')
        # The note's folder was synced after the last note written before this move.
        if not synced_between(note_dir, max(0, i - 2), i):
            violations.append(f'{a} went to the Trash before the Trash note folder was synced')

# Backups: an original deleted from the view folder after its copy reached the backup folder.
for i, (kind, a, _) in enumerate(events):
    if kind != 'unlink' or not under(a, view):
        continue
    relative = os.path.relpath(a, view)
    stem, ext = os.path.splitext(relative)
    copy = None
    for j in range(i - 1, -1, -1):
        e = events[j]
        if e[0] == 'rename' and under(e[2], backup):
            r = os.path.relpath(e[2], backup)
            rs, re_ext = os.path.splitext(r)
            if re_ext == ext and (rs == stem or re.fullmatch(re.escape(stem) + '～\\d+', rs)):
                copy = j
                break
    if copy is None:
        continue  # not a file the delete kept a copy of (a leftover, a display copy)
    checked['backups'] += 1
    folder = os.path.dirname(events[copy][2])
    if not synced_between(folder, copy + 1, i):
        violations.append(f'{a} was deleted before the folder of its backup copy ({folder}) was synced')

for v in violations:
    print('violation:', v)
print(f"checked: {checked['renames']} renames into the watched folders, {checked['backups']} backups "
      f"before their originals went, {checked['trashed']} moves to the Trash; violations: {len(violations)}")
sys.exit(1 if violations else 0)

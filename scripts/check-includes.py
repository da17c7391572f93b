#!/usr/bin/env python3
"""Fails when a file of game/ includes a header of a folder that its folder may not include.

What a folder may include is the README's table "Inside `game/`": the folders
named in a row's last column, and whatever those may include in turn. A folder
always may include itself. The table must be an order: a circle through it
fails, and so does a folder of game/ that has no row, so that no two folders
can come to include each other without the table saying so first.

Includes the table does not allow yet are listed, one per line, in
scripts/check-includes-exceptions.txt ("including file" "included header").
The list only shrinks: a listed include that is gone fails too, so that it is
struck from the list when it is mended.

Usage: check-includes.py [--pairs] [ROOT]   (the project's top folder by default)
  --pairs  also print the folder pairs of game/ that include each other
"""
import collections
import os
import re
import sys

TABLE_HEADING = re.compile(r"^#+\s*Inside `game/`\s*$")
BACKTICKED = re.compile(r"`([^`]+)`")
INCLUDE = re.compile(r'^\s*#\s*include\s*"(game/[^"]+)"')
EXCEPTIONS = os.path.join("scripts", "check-includes-exceptions.txt")


def folder_of(path):
    return os.path.dirname(path)


def read_table(root, problems):
    """The README's rows: folder -> the folders named in its "may include" column."""
    rows = {}
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    start = next((i for i, line in enumerate(lines) if TABLE_HEADING.match(line)), None)
    if start is None:
        problems.append("README.md: no section \"Inside `game/`\" with the folders' table")
        return rows
    in_table = False
    for number, line in enumerate(lines[start + 1:], start + 2):
        if not line.startswith("|"):
            if in_table:
                break
            continue
        in_table = True
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        names = BACKTICKED.findall(cells[0])
        if len(cells) < 2 or not names or not names[0].startswith("game/"):
            continue  # the heading row and its rule
        folder = names[0].rstrip("/")
        if folder in rows:
            problems.append("README.md:%d: %s has two rows" % (number, folder))
        rows[folder] = [name.rstrip("/") for name in BACKTICKED.findall(cells[-1])
                        if name.startswith("game/")]
    for folder, below in sorted(rows.items()):
        for name in below:
            if name not in rows:
                problems.append("README.md: the row of %s names %s, which has no row" %
                                (folder, name))
    return rows


def find_circle(rows):
    """One circle through the table as a list of folders, or None."""
    state = {}

    def visit(folder, path):
        state[folder] = "open"
        for below in rows.get(folder, []):
            if state.get(below) == "open":
                return path[path.index(below):] + [below]
            if below not in state:
                circle = visit(below, path + [below])
                if circle:
                    return circle
        state[folder] = "done"
        return None

    for folder in sorted(rows):
        if folder not in state:
            circle = visit(folder, [folder])
            if circle:
                return circle
    return None


def reachable(rows):
    """Folder -> every folder it may include: itself, its row and theirs."""
    allowed = {}
    for folder in rows:
        seen = {folder}
        todo = list(rows[folder])
        while todo:
            below = todo.pop()
            if below not in seen:
                seen.add(below)
                todo.extend(rows.get(below, []))
        allowed[folder] = seen
    return allowed


def read_exceptions(root, problems):
    exceptions = {}
    path = os.path.join(root, EXCEPTIONS)
    if not os.path.exists(path):
        return exceptions
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words) != 2:
                problems.append("%s:%d: write the including file and the included header"
                                % (EXCEPTIONS, number))
                continue
            exceptions[tuple(words)] = number
    return exceptions


def game_includes(root):
    """Every (file, line number, included header) of game/, in a stable order."""
    found = []
    for top, folders, files in os.walk(os.path.join(root, "game")):
        folders.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(top, name), root).replace(os.sep, "/")
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if match:
                        found.append((path, number, match.group(1)))
    return found


def main(argv):
    show_pairs = "--pairs" in argv
    args = [a for a in argv if a != "--pairs"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems = []
    rows = read_table(root, problems)
    circle = find_circle(rows)
    if circle:
        problems.append("README.md: the table of game/ runs in a circle: %s" % " -> ".join(circle))
    allowed = reachable(rows)
    exceptions = read_exceptions(root, problems)
    used = set()
    pairs = collections.Counter()
    for path, number, header in game_includes(root):
        source, target = folder_of(path), folder_of(header)
        if source not in rows:
            problems.append("%s: its folder %s has no row in the README's table" % (path, source))
            rows[source] = []
            allowed[source] = {source}
        if source != target:
            pairs[(source, target)] += 1
        if target in allowed[source]:
            continue
        if (path, header) in exceptions:
            used.add((path, header))
            continue
        problems.append("%s:%d: includes %s, but %s may not include %s (README, Inside game/)"
                        % (path, number, header, source, target))
    for (path, header), number in sorted(exceptions.items(), key=lambda item: item[1]):
        if (path, header) not in used:
            problems.append("%s:%d: %s no longer includes %s against the table: strike it"
                            % (EXCEPTIONS, number, path, header))

    if show_pairs:
        mutual = sorted((a, b) for (a, b) in pairs if (b, a) in pairs and a < b)
        print("%d folder pairs include each other" % len(mutual))
        for a, b in mutual:
            print("  %s <-> %s: %d/%d" % (a, b, pairs[(a, b)], pairs[(b, a)]))
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print("%d includes against the folder order: include a header of a lower folder, "
              "move the code to the folder of its layer, or change the README's table when "
              "the order itself is wrong." % len(problems), file=sys.stderr)
        return 1
    print("includes: every folder of game/ keeps to the README's order (%d known exceptions)"
          % len(exceptions))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

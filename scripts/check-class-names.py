#!/usr/bin/env python3
"""Fails when two classes or structs of one namespace share a name in one program.

Two definitions of one name linked into one program break the one-definition
rule: the linker keeps one copy of each inline function, vtable and type
description, and objects of the other class silently use it. This finds such
names from the sources, without a compiler.

The programs: the game library (platform/, framework/, game/ and main.cpp),
linked into all of them; each tool folder under tools/ with the library; each
test folder under tests/ with tests/support/ and the library (a test folder with
a CMakeLists.txt of its own builds one program per source file). A test program
also holds the project headers its sources include.

Not counted: classes in an anonymous namespace (they are distinct in every
translation unit), classes inside functions or other classes, template
specialisations, declarations without a body.

Usage: check-class-names.py [ROOT]   (the project's top folder by default)
"""
import bisect
import os
import re
import sys

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")
LIBRARY_FOLDERS = ("platform", "framework", "game")


RAW_STRING = re.compile(r'(?<![A-Za-z0-9_])(?:u8|u|U|L)?R"')


def strip_code(text):
    """The text with comments, string and character literals and preprocessor
    lines blanked out; newlines are kept so that line numbers still hold."""
    out = []
    i = 0
    n = len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        line_start = False
        if c == "\n":
            line_start = True
            out.append(c)
            i += 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
        elif RAW_STRING.match(text, i):
            # A raw string: R"delimiter( ... )delimiter".
            quote = text.index('"', i)
            paren = text.find("(", quote)
            if paren < 0:
                i += 1
                continue
            closing = ")" + text[quote + 1:paren] + '"'
            end = text.find(closing, paren)
            end = n if end < 0 else end + len(closing)
            out.append(' "" ' + "\n" * text.count("\n", i, end))
            i = end
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():
                # A digit separator (1'000'000).
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(' "" ')
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


TOKEN = re.compile(r"[A-Za-z_]\w*|::|\[\[|\]\]|\S")


def class_definitions(text):
    """(qualified name, line) of every class or struct defined at namespace
    scope outside an anonymous namespace."""
    code = strip_code(text)
    line_ends = [m.start() for m in re.finditer("\n", code)]
    tokens = [(m.group(0), bisect.bisect_left(line_ends, m.start()) + 1)
              for m in TOKEN.finditer(code)]
    found = []
    # The open braces: ("ns", name or None) for a namespace, ("other",) for
    # classes, functions and everything else.
    scopes = []
    pending = []  # what the next "{" opens, when known
    i = 0
    count = len(tokens)
    while i < count:
        tok, line = tokens[i]
        if tok == "namespace":
            j = i + 1
            names = []
            while j < count and tokens[j][0] not in ("{", ";", "="):
                if re.match(r"[A-Za-z_]", tokens[j][0]) and tokens[j][0] != "inline":
                    names.append(tokens[j][0])
                j += 1
            if j < count and tokens[j][0] == "{":
                pending = [("ns", name) for name in names] or [("ns", None)]
                # a::b { opens two namespaces with one brace
                scopes.append(pending)
                pending = []
                i = j + 1
                continue
            i = j
            continue
        if tok == "extern" and [t for t, _ in tokens[i + 1:i + 4]] == ['"', '"', "{"]:
            scopes.append([("ns", "")])
            i += 4
            continue
        if tok in ("class", "struct") and not (i > 0 and tokens[i - 1][0] == "enum"):
            j = i + 1
            # Attributes and alignment before the name.
            while j < count:
                if tokens[j][0] == "[[":
                    while j < count and tokens[j][0] != "]]":
                        j += 1
                    j += 1
                elif tokens[j][0] == "alignas":
                    depth = 0
                    j += 1
                    while j < count:
                        if tokens[j][0] == "(":
                            depth += 1
                        elif tokens[j][0] == ")":
                            depth -= 1
                            if depth == 0:
                                j += 1
                                break
                        j += 1
                else:
                    break
            if j < count and re.match(r"[A-Za-z_]", tokens[j][0]):
                name, name_line = tokens[j]
                k = j + 1
                if k < count and tokens[k][0] == "final":
                    k += 1
                is_definition = False
                if k < count and tokens[k][0] == "{":
                    is_definition = True
                elif k < count and tokens[k][0] == ":" :
                    while k < count and tokens[k][0] not in ("{", ";"):
                        k += 1
                    is_definition = k < count and tokens[k][0] == "{"
                if is_definition:
                    namespace_only = all(kind == "ns" for scope in scopes for kind, _ in scope)
                    anonymous = any(ns is None for scope in scopes for _, ns in scope)
                    if namespace_only and not anonymous:
                        path = [ns for scope in scopes for _, ns in scope if ns]
                        found.append(("::".join(path + [name]), name_line))
                    scopes.append([("other", name)])
                    i = k + 1
                    continue
            i = j if j > i else i + 1
            continue
        if tok == "{":
            scopes.append([("other", None)])
        elif tok == "}":
            if scopes:
                scopes.pop()
        i += 1
    return found


def source_files(root, folder):
    top = os.path.join(root, folder)
    for dirpath, dirnames, filenames in os.walk(top):
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.relpath(os.path.join(dirpath, name), root)


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def include_closure(root, files, read):
    """The files and every project header they include, directly or not."""
    seen = set()
    todo = list(files)
    while todo:
        path = todo.pop()
        if path in seen:
            continue
        seen.add(path)
        for target in INCLUDE.findall(read(path)):
            for base in (os.path.dirname(path), ""):
                candidate = os.path.normpath(os.path.join(base, target))
                if os.path.isfile(os.path.join(root, candidate)):
                    todo.append(candidate)
                    break
    return seen


def programs(root, read):
    """(program name, its own files) besides the library, which every one links."""
    result = []
    tools = os.path.join(root, "tools")
    if os.path.isdir(tools):
        for name in sorted(os.listdir(tools)):
            if os.path.isdir(os.path.join(tools, name)):
                result.append(("tools/" + name, set(source_files(root, "tools/" + name))))
    tests = os.path.join(root, "tests")
    if os.path.isdir(tests):
        support = set(source_files(root, "tests/support")) if os.path.isdir(
            os.path.join(tests, "support")) else set()
        folders = {}
        for path in source_files(root, "tests"):
            if path.endswith((".cpp", ".cc")) and not path.startswith("tests/support/"):
                folders.setdefault(os.path.dirname(path), []).append(path)
        for folder, sources in sorted(folders.items()):
            if os.path.isfile(os.path.join(root, folder, "CMakeLists.txt")):
                for source in sources:
                    result.append((source, include_closure(root, [source], read)))
            else:
                result.append((folder, include_closure(root, sources, read) | support))
    return result


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    texts = {}

    def read(path):
        if path not in texts:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                texts[path] = f.read()
        return texts[path]

    definitions = {}

    def defined_in(path):
        if path not in definitions:
            definitions[path] = class_definitions(read(path))
        return definitions[path]

    library = set()
    for folder in LIBRARY_FOLDERS:
        if os.path.isdir(os.path.join(root, folder)):
            library |= set(source_files(root, folder))
    if os.path.isfile(os.path.join(root, "main.cpp")):
        library.add("main.cpp")

    reported = set()
    problems = []

    def check(program, files, own):
        where = {}
        for path in sorted(files):
            for name, line in defined_in(path):
                where.setdefault(name, []).append((path, line))
        for name, places in sorted(where.items()):
            paths = sorted({path for path, _ in places})
            if len(paths) < 2 or (own is not None and not any(p in own for p in paths)):
                continue
            key = (name, tuple(paths))
            if key in reported:
                continue
            reported.add(key)
            problems.append("%s: class name %s is defined in %d files: %s" % (
                program, name, len(paths),
                ", ".join("%s:%d" % place for place in sorted(set(places)))))

    check("the game library", library, None)
    for program, own in programs(root, read):
        own = own - library
        check(program, library | own, own)

    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print("%d duplicate class names: give each class a name of its own, or move one into "
              "an anonymous namespace when it is private to its file." % len(problems),
              file=sys.stderr)
        return 1
    print("class names: no duplicates")
    return 0


if __name__ == "__main__":
    sys.exit(main())

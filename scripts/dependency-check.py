#!/usr/bin/env python3
"""Checks that dependencies run one way, as cmake/dependencies.txt lays them out.

Every #include "..." of every C++ and assembly source under the root is looked up: the file
belongs to one component (the longest matching path of the table), the included path to
another, and the edge is allowed when the second is the first or lies below it (through the
table's uses, or tests_use for files under a tests/ folder). Each forbidden include is reported
as "file:line: component -> component (include)". The table must be acyclic.

The Java of the components (the sources under each top folder's java/) is held to the same
table: every class those sources declare belongs to the component of its file, and each source
may name only classes of its own component or of the components below it. A class is named by
an import, by a fully qualified name in the code, or by its simple name when an on-demand
import or the source's own package brings it in. A native method's Java class must also reach
the component whose C++ defines the native (the rows of every natives.def). A forbidden Java
edge is reported as "file:line: component -> component (class)". The allowlist
(cmake/dependency-allowlist.txt, "FILE CLASS" a line) lets named edges pass for a while; an
entry that matches no edge fails, so an emptied edge leaves the list too.

  dependency-check.py [--root DIR] [--table FILE] [--allowlist FILE] [--links FILE]
      Checks the tree (and, with --links, the build's target links for cycles: the file
      cmake writes at configure time, one "target: linked items..." line per target).
  dependency-check.py --below NAME
      Prints the components below NAME, nearest first, separated by ";" (for CMake).

Exit status 0 when everything holds, 1 with the findings on stderr.
"""
import argparse
import configparser
import os
import re
import sys

SOURCE_SUFFIXES = ('.c', '.cc', '.cpp', '.h', '.hpp', '.inc', '.def', '.S', '.s')
# Folders that hold no source of ours: version control, build trees, outside code.
SKIPPED_FOLDERS = {'.git', 'build', 'third_party'}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class TableError(Exception):
    pass


class Table:
    def __init__(self, path):
        parser = configparser.ConfigParser(interpolation=None)
        with open(path, encoding='utf-8') as f:
            parser.read_file(f)
        self.uses = {}
        self.tests_use = {}
        self.paths = []  # (path, component), longest first
        for name in parser.sections():
            section = parser[name]
            if not section.get('why', '').strip():
                raise TableError(f'{path}: [{name}] says nothing in why')
            self.uses[name] = section.get('uses', '').split()
            self.tests_use[name] = section.get('tests_use', '').split()
            for p in section.get('paths', '').split():
                self.paths.append((p, name))
        for name in self.uses:
            for used in self.uses[name] + self.tests_use[name]:
                if used not in self.uses:
                    raise TableError(f'{path}: [{name}] uses unknown component {used}')
        self.paths.sort(key=lambda entry: -len(entry[0]))
        cycle = find_cycle({name: list(uses) for name, uses in self.uses.items()})
        if cycle:
            raise TableError(f'{path}: the table has a cycle: {" -> ".join(cycle)}')
        self._below = {}

    def component_of(self, relative_path):
        for p, name in self.paths:
            if relative_path == p or (p.endswith('/') and relative_path.startswith(p)):
                return name
        return None

    def below(self, name):
        """Every component name may include, nearest first."""
        if name not in self._below:
            order = []
            pending = list(self.uses[name])
            while pending:
                used = pending.pop(0)
                if used not in order:
                    order.append(used)
                    pending.extend(self.uses[used])
            self._below[name] = order
        return self._below[name]

    def allows(self, source_component, target_component, in_tests):
        if source_component == target_component:
            return True
        if target_component in self.below(source_component):
            return True
        if in_tests:
            for extra in self.tests_use[source_component]:
                if target_component == extra or target_component in self.below(extra):
                    return True
        return False


def find_cycle(graph):
    """A list of nodes closing a cycle of graph (node -> successors), or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 'open'
        stack.append(node)
        for succ in graph.get(node, ()):
            if state.get(succ) == 'open':
                return stack[stack.index(succ):] + [succ]
            if succ not in state:
                found = visit(succ)
                if found:
                    return found
        stack.pop()
        state[node] = 'done'
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def sources(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if d not in SKIPPED_FOLDERS and not d.startswith('.')
                               and not os.path.exists(os.path.join(folder, d, 'CMakeCache.txt')))
        for f in sorted(files):
            if f.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, f), root).replace(os.sep, '/')


def check_includes(root, table):
    findings = []
    for source in sources(root):
        component = table.component_of(source)
        if component is None:
            findings.append(f'{source}: belongs to no component of the table')
            continue
        in_tests = '/tests/' in '/' + source
        with open(os.path.join(root, source), encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = os.path.normpath(match.group(1)).replace(os.sep, '/')
                # A path of the tree is named from the root; anything else is the includer's own
                # (a sibling file, a generated header) or a system header in quotes.
                target = table.component_of(included)
                if target is None:
                    continue
                if not table.allows(component, target, in_tests):
                    findings.append(f'{source}:{number}: {component} -> {target} ({match.group(1)}) is not allowed')
    return findings


# The Java side. Comments, strings and characters are blanked out (newlines kept, so line numbers
# hold) before the code is read for names.
JAVA_NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
JAVA_PACKAGE = re.compile(r'^\s*package\s+([\w.]+)\s*;', re.M)
JAVA_IMPORT = re.compile(r'^\s*import\s+([\w.]+?)(\.\*)?\s*;', re.M)
JAVA_TOP_TYPE = re.compile(r'^(?:(?:public|final|abstract)\s+)*(?:class|interface)\s+(\w+)', re.M)
JAVA_QUALIFIED = re.compile(r'(?<![\w.])((?:[a-z_]\w*\.)+[A-Z]\w*)')
JAVA_WORD = re.compile(r'\b[A-Z]\w*\b')
# A function's definition starts a line of C++ (its body follows, no ";" ends the line); a routine
# of assembly is a label at the start of a line.
CPP_DEFINITION = re.compile(r'^(?:extern\s+"C"\s+)?[A-Za-z_][\w:*&<>, ]*?[\s*&](\w+)\s*\((?!.*;\s*$)')
ASM_LABEL = re.compile(r'^(\w+):')


def blank_java_noise(text):
    return JAVA_NOISE.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)


def java_sources(root):
    """The Java of the components: every .java under a top folder's java/."""
    for top in sorted(os.listdir(root)):
        if top in SKIPPED_FOLDERS or top.startswith('.'):
            continue
        folder = os.path.join(root, top, 'java')
        if os.path.isdir(folder):
            for source in sources_with(folder, root, ('.java',)):
                yield source


def sources_with(folder, root, suffixes):
    for here, subfolders, files in os.walk(folder):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith('.'))
        for f in sorted(files):
            if f.endswith(suffixes):
                yield os.path.relpath(os.path.join(here, f), root).replace(os.sep, '/')


class JavaSource:
    def __init__(self, root, path):
        self.path = path
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            self.code = blank_java_noise(f.read())
        match = JAVA_PACKAGE.search(self.code)
        self.package = match.group(1) if match else ''
        self.types = {os.path.basename(path)[:-len('.java')]} | set(JAVA_TOP_TYPE.findall(self.code))

    def line_of(self, offset):
        return self.code.count('\n', 0, offset) + 1


class JavaIndex:
    """Every class the components' Java declares: its qualified name -> (component, file)."""

    def __init__(self, root, table):
        self.sources = []
        self.classes = {}
        self.packages = {}  # package -> its classes' qualified names
        for path in java_sources(root):
            source = JavaSource(root, path)
            source.component = table.component_of(path)
            self.sources.append(source)
            for name in source.types:
                qualified = f'{source.package}.{name}' if source.package else name
                self.classes[qualified] = source.component
                self.packages.setdefault(source.package, set()).add(qualified)

    def owner(self, dotted):
        """The class a dotted name reaches (a class, or a member or nested class of one)."""
        parts = dotted.split('.')
        for end in range(len(parts), 0, -1):
            name = '.'.join(parts[:end])
            if name in self.classes:
                return name
        return None


def java_references(source, index):
    """(offset, qualified class) for every class of the index the source names."""
    found = []
    on_demand = [source.package]
    for match in JAVA_IMPORT.finditer(source.code):
        if match.group(2):
            on_demand.append(match.group(1))
        else:
            name = index.owner(match.group(1))
            if name:
                found.append((match.start(1), name))
    body_start = max([m.end() for m in JAVA_IMPORT.finditer(source.code)] +
                     [m.end() for m in JAVA_PACKAGE.finditer(source.code)] + [0])
    for match in JAVA_QUALIFIED.finditer(source.code, body_start):
        name = index.owner(match.group(1))
        if name and '.' in name:
            found.append((match.start(1), name))
    # Simple names the source's package or an on-demand import brings in: the first use counts.
    first_use = {}
    for match in JAVA_WORD.finditer(source.code, body_start):
        first_use.setdefault(match.group(0), match.start())
    for package in on_demand:
        for name in sorted(index.packages.get(package, ())):
            simple = name.rsplit('.', 1)[-1]
            if simple in first_use and simple not in source.types:
                found.append((first_use[simple], name))
    return found


def native_definitions(root):
    """Function name -> the C++ or assembly source that defines it."""
    defined = {}
    for source in sources(root):
        if not source.endswith(('.cpp', '.cc', '.c', '.S', '.s')):
            continue
        definition = ASM_LABEL if source.endswith(('.S', '.s')) else CPP_DEFINITION
        with open(os.path.join(root, source), encoding='utf-8', errors='replace') as f:
            for line in f:
                match = definition.match(line)
                if match:
                    defined.setdefault(match.group(1), source)
    return defined


def check_java(root, table, allowlist):
    findings = []
    index = JavaIndex(root, table)
    allowed = set(allowlist)
    used = set()

    def judge(where, path, component, name, target):
        if table.allows(component, target, False):
            return
        if (path, name) in allowed:
            used.add((path, name))
            return
        findings.append(f'{where}: {component} -> {target} ({name}) is not allowed')

    for source in index.sources:
        if source.component is None:
            findings.append(f'{source.path}: belongs to no component of the table')
            continue
        seen = set()
        for offset, name in sorted(java_references(source, index)):
            if name not in seen:
                seen.add(name)
                judge(f'{source.path}:{source.line_of(offset)}', source.path, source.component, name,
                      index.classes[name])
    findings += check_native_callers(root, table, index, judge)
    for path, name in sorted(allowed - used):
        findings.append(f'{path}: the allowlist lets it name {name}, which it no longer does across the table: '
                        'take the entry out')
    return findings


def check_native_callers(root, table, index, judge):
    """Each native's Java class reaches the component whose C++ defines the native."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import natives
    defined = native_definitions(root)
    findings = []
    for table_path in sorted(sources_with(root, root, ('natives.def',))):
        if any(part in SKIPPED_FOLDERS for part in table_path.split('/')):
            continue
        for row in natives.read_table(os.path.join(root, table_path), table_path):
            name = row.cls.replace('/', '.')
            implementation = defined.get(natives.symbol(row))
            if name not in index.classes or implementation is None:
                continue
            caller = index.classes[name]
            judge(f'{table_path}:{row.line}', table_path, caller, f'{name}.{row.name} in {implementation}',
                  table.component_of(implementation))
    return findings


def read_allowlist(path):
    """(file, class) pairs, one "FILE CLASS" a line; # starts a comment."""
    entries = []
    if path and os.path.exists(path):
        with open(path, encoding='utf-8') as f:
            for line in f:
                fields = line.split('#', 1)[0].split()
                if fields:
                    if len(fields) != 2:
                        raise TableError(f'{path}: a line is "FILE CLASS": {line.strip()}')
                    entries.append(tuple(fields))
    return entries


LINK_ITEM = re.compile(r'[A-Za-z_][A-Za-z0-9_.+-]*')


def check_links(path):
    """Cycles among the build's own targets, from the file of target links."""
    graph = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            if ':' not in line:
                continue
            target, items = line.split(':', 1)
            graph[target.strip()] = LINK_ITEM.findall(items)
    for target in graph:
        graph[target] = sorted({item for item in graph[target] if item in graph and item != target})
    cycle = find_cycle(graph)
    return [f'{path}: the targets link in a cycle: {" -> ".join(cycle)}'] if cycle else []


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--root', default=os.path.dirname(here))
    parser.add_argument('--table')
    parser.add_argument('--allowlist')
    parser.add_argument('--links')
    parser.add_argument('--below')
    args = parser.parse_args()
    table_path = args.table or os.path.join(args.root, 'cmake', 'dependencies.txt')
    allowlist_path = args.allowlist or os.path.join(args.root, 'cmake', 'dependency-allowlist.txt')
    try:
        table = Table(table_path)
        allowlist = read_allowlist(allowlist_path)
    except (TableError, configparser.Error) as e:
        print(f'dependency-check: {e}', file=sys.stderr)
        return 1
    if args.below:
        if args.below not in table.uses:
            print(f'dependency-check: no component {args.below} in {table_path}', file=sys.stderr)
            return 1
        print(';'.join(table.below(args.below)))
        return 0
    findings = check_includes(args.root, table) + check_java(args.root, table, allowlist)
    if args.links:
        findings += check_links(args.links)
    for finding in findings:
        print(finding, file=sys.stderr)
    if findings:
        print(f'dependency-check: {len(findings)} forbidden dependencies (table: {table_path})', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())

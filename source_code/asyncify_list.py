#!/usr/bin/env python3
"""Which of the game's functions may be on the stack when it waits, for Asyncify's only-list.

Asyncify instruments a function when it may call something that pauses. Without a list it
assumes that every call through a pointer (a virtual call, std::function, a table entry) may
pause, which instruments most of the game. This reads the module as Asyncify sees it (the text
of `wasm-dis`, after the link's own optimisation) and follows the calls: a function may pause
when it calls one of the page's waits, calls such a function directly, calls through a pointer
of a signature that some pausing function in the table has, or hands such a function to an
`invoke_*` wrapper (JavaScript's, for a call that may throw, which calls the table's function at
the pointer it is given). Functions matched by the remove-list patterns stay uninstrumented, as
before.

  asyncify_list.py MODULE.wat REMOVE.json ONLY.json SOURCE...

The SOURCEs are the files that define the game's own pausing imports (EM_ASYNC_JS): a link that
keeps the functions' names may still shorten the imports' to letters.
"""
import fnmatch
import json
import re
import sys

PAUSING_IMPORTS = ('__asyncjs__*', 'emscripten_sleep')
# JavaScript's wrappers of a call that may throw: invoke_SIG(pointer, ...) calls the table's
# function at `pointer`, so it may pause as that function may.
INVOKE = 'invoke_*'


def unescape(name):
    return re.sub(r'\\([0-9a-f]{2})', lambda m: chr(int(m.group(1), 16)), name)


def only_list(wat_lines, removed, sources):
    """The only-list of the module in WAT_LINES, the functions matched by the patterns REMOVED
    left out, the game's pausing imports defined in the texts SOURCES; and how many functions
    may pause, are defined, and are not removed."""
    pausing_imports = PAUSING_IMPORTS + tuple(
        name for text in sources for name in re.findall(r'EM_ASYNC_JS\(\s*[^,]+,\s*(\w+)', text))
    types = {}
    signature = {}
    calls = {}
    indirect = {}
    pausing = set()
    invokes = {}  # the import's name in the module: its signature, as the table's functions have
    invoked = {}  # function: the table indexes it invokes, or None for a pointer not constant
    table = []
    table_offset = 0
    pending_invoke = None
    current = None
    func_head = re.compile(r'^ \(func \$(\S+)(.*)$')
    import_head = re.compile(r'^ \(import "[^"]*" "([^"]*)" \(func \$(\S+)')
    for line in wat_lines:
        if line.startswith(' (type '):
            m = re.match(r' \(type \$(\S+) \(func(.*)\)\)$', line.rstrip())
            if m:
                types[m.group(1)] = m.group(2).strip()
            continue
        m = import_head.match(line)
        if m:
            # By the name inside the module: the link may have shortened the one outside.
            if any(fnmatch.fnmatchcase(m.group(2), p) or fnmatch.fnmatchcase(m.group(1), p)
                   for p in pausing_imports):
                pausing.add(m.group(2))
            elif fnmatch.fnmatchcase(m.group(2), INVOKE):
                params = re.findall(r'\(param ([^)]*)\)', line)
                params = tuple(t for group in params for t in group.split())[1:]
                results = tuple(re.findall(r'\(result (\w+)\)', line))
                invokes[m.group(2)] = (params, results)
            continue
        m = func_head.match(line)
        if m:
            current = m.group(1)
            params = re.findall(r'\(param \$\S+ (\w+)\)', m.group(2))
            result = re.findall(r'\(result (\w+)\)', m.group(2))
            signature[current] = (tuple(params), tuple(result))
            calls[current] = set()
            indirect[current] = set()
            invoked[current] = set()
            continue
        if line.startswith(' (elem '):
            table_offset = int(re.match(r' \(elem \(i32\.const (\d+)\)', line).group(1))
            table += re.findall(r'\$(\S+?)(?=[\s)])', line.split(')', 1)[1])
            current = None
            continue
        if current is None:
            continue
        if pending_invoke is not None:
            # The pointer is the wrapper's first operand, on the line after the call.
            constant = re.match(r'\s*\(i32\.const (-?\d+)\)', line)
            invoked[current].add(int(constant.group(1)) if constant else pending_invoke)
            pending_invoke = None
        m = re.search(r'\(call \$(invoke_\S+)\s*$', line)
        if m and m.group(1) in invokes:
            pending_invoke = invokes[m.group(1)]
        for callee in re.findall(r'\((?:return_)?call \$(\S+)', line):
            calls[current].add(callee)
        for kind in re.findall(r'call_indirect(?: \$\S+)? \(type \$(\S+?)\)', line):
            indirect[current].add(kind)

    def type_signature(name):
        text = types[name]
        params = tuple(t for group in re.findall(r'\(param ([^)]*)\)', text) for t in group.split())
        result = tuple(t for group in re.findall(r'\(result ([^)]*)\)', text) for t in group.split())
        return params, result

    def is_removed(name):
        human = unescape(name)
        return any(fnmatch.fnmatchcase(human, p) for p in removed)

    kept = {name for name in calls if not is_removed(name)}
    may_pause = set()
    pausing_signatures = set()
    changed = True
    while changed:
        changed = False
        for name in kept - may_pause:
            if (calls[name] & (pausing | may_pause)) or any(
                    type_signature(kind) in pausing_signatures for kind in indirect[name]) or any(
                    (0 <= target - table_offset < len(table)
                     and table[target - table_offset] in may_pause) if isinstance(target, int)
                    else target in pausing_signatures for target in invoked[name]):
                may_pause.add(name)
                changed = True
        pausing_signatures = {signature[f] for f in table if f in may_pause}
    # Emscripten reads a '.' in the list as a space, '#' as '&' and '?' as ','; Asyncify's '*'
    # stands for them instead, which at worst instruments a namesake too.
    listed = sorted({re.sub(r'[.#?]', '*', unescape(name)) for name in may_pause})
    return listed, len(may_pause), len(calls), len(kept)


def main(wat_path, remove_path, only_path, *source_paths):
    sources = []
    for path in source_paths:
        with open(path, encoding='utf-8') as source:
            sources.append(source.read())
    with open(wat_path, encoding='utf-8') as wat, open(remove_path, encoding='utf-8') as remove:
        listed, pausing, defined, kept = only_list(wat, json.load(remove), sources)
    with open(only_path, 'w', encoding='utf-8') as only:
        json.dump(listed, only, indent=0, ensure_ascii=False)
    print(f'{pausing} of {defined} functions may pause; {kept} not removed', file=sys.stderr)


if __name__ == '__main__':
    main(*sys.argv[1:])

#!/usr/bin/env python3
"""The only-list worked out on tiny modules, written as wasm-dis writes them."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import asyncify_list  # noqa: E402

HEAD = r'''(module
 (type $takes_i32 (func (param i32)))
 (type $takes_none (func))
 (import "env" "__asyncjs__wait_keys" (func $wait_keys (param i32)))
 (import "env" "a" (func $a (param i32)))
 (import "env" "emscripten_sleep" (func $sleep (param i32)))
 (import "env" "invoke_vi" (func $invoke_vi (param i32 i32)))
 (elem (i32.const 1) $pauses_in_table $plain_in_table)
 (func $pauses_in_table (param $0 i32)
  (call $sleep
   (local.get $0)
  )
 )
 (func $plain_in_table (param $0 i32)
  (nop)
 )
'''

CHAIN = r'''
 (func $main
  (call $helper
   (i32.const 0)
  )
 )
 (func $helper (param $0 i32)
  (call $wait_keys
   (local.get $0)
  )
 )
 (func $idle
  (nop)
 )
'''

SHORTENED = r'''
 (func $waits_for_time
  (call $a
   (i32.const 5)
  )
 )
'''

THROUGH_POINTERS = r'''
 (func $calls_pointer (param $0 i32)
  (call_indirect (type $takes_i32)
   (local.get $0)
   (local.get $0)
  )
 )
 (func $calls_other_pointer (param $0 i32)
  (call_indirect (type $takes_none)
   (local.get $0)
  )
 )
'''

INVOKES = r'''
 (func $invokes_pausing
  (call $invoke_vi
   (i32.const 1)
   (i32.const 0)
  )
 )
 (func $invokes_plain
  (call $invoke_vi
   (i32.const 2)
   (i32.const 0)
  )
 )
 (func $invokes_unknown (param $0 i32)
  (call $invoke_vi
   (local.get $0)
   (i32.const 0)
  )
 )
'''

ESCAPED = r'''
 (func $on\2ekey#1?
  (call $wait_keys
   (i32.const 0)
  )
 )
'''

ASYNC_SOURCE = 'EM_ASYNC_JS(void, a, (int ms), { await new Promise(r => setTimeout(r, ms)); });'

# (what, the module's functions after HEAD, the remove-list, the sources, the only-list). The
# cases run in this order in one process: a source read for one module must not make the
# imports of the next one pause.
CASES = [
    ('a chain of direct calls to a wait', CHAIN, [], [], ['helper', 'main', 'pauses_in_table']),
    ('an import shortened to a letter, named by a source', SHORTENED, [], [ASYNC_SOURCE],
     ['pauses_in_table', 'waits_for_time']),
    ('the same import with no source', SHORTENED, [], [], ['pauses_in_table']),
    ('a call through a pointer of a pausing signature, and of another', THROUGH_POINTERS, [],
     [], ['calls_pointer', 'pauses_in_table']),
    ('invoke_ of a constant pointer, and of one only known at run time', INVOKES, [], [],
     ['invokes_pausing', 'invokes_unknown', 'pauses_in_table']),
    ('a removed function, and its caller that reaches a wait only through it', CHAIN, ['help*'],
     [], ['pauses_in_table']),
    ('a name with characters that Emscripten reads otherwise', ESCAPED, [], [],
     ['on*key*1*', 'pauses_in_table']),
]


def lines(functions):
    return (HEAD + functions + ')\n').splitlines(keepends=True)


class OnlyList(unittest.TestCase):
    def test_cases(self):
        for what, functions, removed, sources, expected in CASES:
            with self.subTest(what):
                listed, _, _, _ = asyncify_list.only_list(lines(functions), removed, sources)
                self.assertEqual(listed, expected)

    def test_counts_of_the_functions(self):
        _, pausing, defined, kept = asyncify_list.only_list(lines(CHAIN), ['help*'], [])
        self.assertEqual((pausing, defined, kept), (1, 5, 4))

    def test_main_writes_the_list_as_json(self):
        with tempfile.TemporaryDirectory() as folder:
            paths = {name: os.path.join(folder, name)
                     for name in ('calls.wat', 'remove.json', 'only.json', 'page.cpp')}
            with open(paths['calls.wat'], 'w', encoding='utf-8') as wat:
                wat.writelines(lines(SHORTENED))
            with open(paths['remove.json'], 'w', encoding='utf-8') as remove:
                json.dump([], remove)
            with open(paths['page.cpp'], 'w', encoding='utf-8') as page:
                page.write(ASYNC_SOURCE)
            asyncify_list.main(paths['calls.wat'], paths['remove.json'], paths['only.json'],
                               paths['page.cpp'])
            with open(paths['only.json'], encoding='utf-8') as only:
                self.assertEqual(json.load(only), ['pauses_in_table', 'waits_for_time'])


if __name__ == '__main__':
    unittest.main()

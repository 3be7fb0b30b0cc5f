// The flags the page reads from its address (web/address.js), as the command line would have them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { argumentsFromAddress } from '../../web/address.js';

test('the address after "?" gives the flags, split at "&" and decoded', () => {
  const cases = [
    ['', []],
    ['?', []],
    ['?-sf', ['-sf']],
    ['?-s&-f', ['-s', '-f']],
    ['?--easy&--no-color', ['--easy', '--no-color']],
    ['--help', ['--help']],  // without its "?", as location.search never is, all the same
    ['?&&-s&', ['-s']],  // empty parts count for nothing
    ['?%2D%2Dversion', ['--version']],
    ['?--difficult=%D0%BB%D0%B5%D0%B3%D0%BA%D0%BE', ['--difficult=легко']],
    ['?a%26b', ['a&b']],  // an encoded "&" is part of a flag
    ['?100%', ['100%']],  // a stray "%" stays as typed
    ['?%D0', ['%D0']],  // half a letter too
    ['?a+b', ['a+b']],  // not a form: "+" is no blank
  ];
  for (const [search, expected] of cases) {
    assert.deepEqual(argumentsFromAddress(search), expected, search);
  }
});

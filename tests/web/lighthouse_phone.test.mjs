// The calibrated phone's slowdown, against the figures Lighthouse's CPU slowdown calculator gives.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { median, phoneSlowdown } from './lighthouse_phone.mjs';

test('the slowdown follows the calculator across its three ranges and their edges', () => {
  const cases = [
    [100, 1], [150, 1], [475, 1.5], [800, 2], [1050, 2.5], [1299, 2.998],
    [1300, 3], [1533, 4], [1645, 4.48], [1766, 5], [2000, 6], [2592, 8.55],
  ];
  for (const [index, multiplier] of cases) {
    assert.ok(Math.abs(phoneSlowdown(index) - multiplier) < 0.01,
      `${index}: ${phoneSlowdown(index)}, not ${multiplier}`);
  }
});

test('a host with no benchmark index has no phone', () => {
  for (const index of [undefined, NaN, 0, -1]) {
    assert.throws(() => phoneSlowdown(index), RangeError);
  }
});

test('the median is the middle value, whatever the order, and needs an odd count', () => {
  assert.equal(median([78, 71, 80]), 78);
  assert.equal(median([90, 90, 40]), 90);
  assert.equal(median([5]), 5);
  assert.throws(() => median([1, 2]), RangeError);
});

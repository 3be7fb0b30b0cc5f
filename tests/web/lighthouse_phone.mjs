// The phone that Lighthouse simulates, made the same device on every host. Lighthouse slows the
// host's processor down by a multiplier, so a fixed one makes a slower phone of a slower host.
// Its throttling documentation (docs/throttling.md, "Calibrating the CPU slowdown") has the
// multiplier calibrated from the benchmark index it measures of the host, with its CPU slowdown
// calculator (lighthouse-cpu-throttling-calculator): these are that calculator's formulas.

/** The CPU slowdown that makes Lighthouse's mid-tier phone of a host whose benchmark index is
 * `index`: 3x at 1300, 6x at 2000 and a step of one for each 233 above 1300; 2x at 800 and 3x
 * at 1300 between those; 1x at 150 and 2x at 800 below; no slowdown under 150. */
export function phoneSlowdown(index) {
  if (!Number.isFinite(index) || index <= 0) {
    throw new RangeError(`no benchmark index: ${index}`);
  }
  if (index >= 1300) {
    return 3 + (index - 1300) / 233;
  }
  if (index >= 800) {
    return 2 + (index - 800) / 500;
  }
  if (index >= 150) {
    return 1 + (index - 150) / 650;
  }
  return 1;
}

/** The median of an odd number of values. */
export function median(values) {
  if (values.length % 2 === 0) {
    throw new RangeError(`the median of ${values.length} values is not one of them`);
  }
  return [...values].sort((a, b) => a - b)[(values.length - 1) / 2];
}

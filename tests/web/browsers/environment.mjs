// What the web build's tests (tests/web/CMakeLists.txt) tell the browser tests: where the built
// things and the browsers are, and the npm folder the drivers are loaded from (never a global one).
import { createRequire } from 'node:module';
import { join } from 'node:path';

export function setting(name) {
  const value = process.env[name];
  if (!value) {
    throw new Error(`${name} is not set; ctest --preset web runs these tests`);
  }
  return value;
}

const require = createRequire(join(setting('ZVEZDOLOV_NODE_MODULES'), 'resolve-from-here.js'));

/** An npm package from the page's npm folder. */
export function npmModule(name) {
  return require(name);
}

/** Where a file of an npm package is, in the page's npm folder. */
export function npmPath(name) {
  return require.resolve(name);
}

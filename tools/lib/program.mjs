// Whether a module was started as the program (node FILE) rather than imported.
import { realpathSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

/** Node gives the program's module its URL for its real path, in the URL's encoding (a space is
 * "%20" there, a Cyrillic letter its bytes), so paths are compared rather than strings. */
export function startedAsProgram(moduleUrl) {
  try {
    return fileURLToPath(moduleUrl) === realpathSync(process.argv[1]);
  } catch {
    return false;  // no program's path, or one that is not a file
  }
}

// The page's address carries the game's flags, as a command line does: everything after "?",
// split at "&", each part decoded; empty parts count for nothing.
//   index.html?-sf          -s -f
//   index.html?--easy&-c    --easy -c
export function argumentsFromAddress(search) {
  const query = search.startsWith('?') ? search.slice(1) : search;
  return query
    .split('&')
    .filter((part) => part !== '')
    .map((part) => {
      try {
        return decodeURIComponent(part);
      } catch {
        return part;  // a stray "%" stays as typed
      }
    });
}

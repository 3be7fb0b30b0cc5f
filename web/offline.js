// The page asks the browser to keep the whole site (service-worker.js), so that the game opens
// and plays with no network, from a home screen too. A browser that offers no service worker, or
// a page served where it may not have one (not HTTPS), plays just the same, online.
//
// A new version of the site is fetched in the background when the page starts; once it is kept
// whole and this page has loaded all it needs, it takes over, and the next start of the page is
// that version. Until then a page that is still loading never gets files of two versions.

/** Registers the worker, or looks for a new version of it, once `loaded` settles: the page has
 * what it needs then, and the worker's copy of the site no longer competes with its first load.
 * `step(name)` hears when it asks for the worker. */
export function keepOffline(loaded, step) {
  const workers = navigator.serviceWorker;
  if (!workers) {
    return;
  }
  loaded
    .then(() => {
      step('worker asked for');
      return workers.register('service-worker.js');
    })
    .then((registration) => {
      const takeOverOnceKept = (worker) => {
        if (worker?.state === 'installed') {
          worker.postMessage('take over');
        } else {
          worker?.addEventListener('statechange', () => takeOverOnceKept(worker), { once: true });
        }
      };
      // One kept on an earlier visit, one being fetched now, or one found by the check below.
      takeOverOnceKept(registration.waiting ?? registration.installing);
      registration.addEventListener('updatefound', () => takeOverOnceKept(registration.installing));
      // The browser checks too when the page starts, but may leave it for a day.
      return registration.active ? registration.update() : null;
    })
    // No network, or no storage for the site: it is kept another time.
    .catch(() => {});
}

// The page's start is split into tasks of its own, each short, so that the browser can paint and
// answer between them: on a slow phone one long task holds every tap until it ends.

const channel = new MessageChannel();
const waiting = [];
channel.port1.onmessage = () => waiting.shift()?.();

/** Settles in a new task. The browser's own scheduler.yield() continues ahead of other work
 * where there is one; elsewhere a message does, without the delay a nested timer gets. */
export function nextTask() {
  if (globalThis.scheduler?.yield) {
    return globalThis.scheduler.yield();
  }
  return new Promise((resolve) => {
    waiting.push(resolve);
    channel.port2.postMessage(null);
  });
}

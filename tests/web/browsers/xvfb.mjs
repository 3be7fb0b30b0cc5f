// An X display of our own for a browser that cannot run headless: Xvfb picks a free display
// number and says which; it is stopped by its own process id, never by name.
import { spawn } from 'node:child_process';

export async function startXvfb() {
  const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten',
    'tcp'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (chunk) => {
    errors += chunk;
  });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const number = await new Promise((resolve, reject) => {
    let said = '';
    child.stdio[3].on('data', (chunk) => {
      said += chunk;
      if (said.includes('\n')) {
        resolve(said.trim());
      }
    });
    exited.then((code) => reject(
      new Error(`Xvfb ended (${code}) before it had a display:\n${errors}`)));
  });
  return {
    display: `:${number}`,
    async stop() {
      child.kill();
      await exited;
    },
  };
}

// The Linux game in its screen-reader mode as Orca says it in GNOME Terminal (a VTE terminal), on
// the desktop of desktop.mjs: the title and the rules, the settings menu and its pages, rounds at
// "ОЧЕНЬ СЛОЖНО" and the farewell, played by a player who knows only what Orca said (by_ear.mjs).
import { mkdtempSync, copyFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { DATA, LINUX_GAME } from '../harness.mjs';
import { playByEar } from './by_ear.mjs';
import { answer, hasOrca, openTerminal, startDesktop, until } from './desktop.mjs';

test('Orca says the game in GNOME Terminal whole: every line once, in order, to a player who ' +
  'plays by ear', { skip: !hasOrca() }, async () => {
  const kept = process.env.ZVEZDOLOV_ORCA_KEEP;
  const folder = kept || mkdtempSync(join(tmpdir(), 'zvezdolov-orca-'));
  const data = mkdtempSync(join(tmpdir(), 'zvezdolov-orca-data-'));
  copyFileSync(join(DATA, 'settings.json'), join(data, 'settings.json'));
  const desktop = await startDesktop(folder);
  try {
    // The game waits for Enter, so that it starts once Orca follows the terminal's window, and
    // the terminal stays after it, as a shell's would.
    let from = desktop.heard().length;
    await openTerminal(desktop, ['sh', '-c', 'read line && "$0" --screen-reader; read line',
      LINUX_GAME],
      { ZVEZDOLOV_DATA_DIR: data });
    await until(() => desktop.heard().length > from, 30000, 'word of the terminal from Orca');
    from = desktop.heard().length;
    answer(desktop, '');
    await playByEar(desktop, from, { fromStart: true,
      ignored: (text) => text === 'новая строка' });
  } finally {
    await desktop.stop();
    rmSync(data, { recursive: true, force: true });
    if (!kept) {
      rmSync(folder, { recursive: true, force: true });
    }
  }
});

// A Linux desktop with no screen and no sound, as Orca needs it to listen to Firefox: an X
// display, a D-Bus session bus of its own with the accessibility bus, Speech Dispatcher whose
// only voice appends each text it is given to a file, Orca in Russian, and Firefox ESR with its
// accessibility on. Every process is started here and stopped by its own id.
import { spawn, spawnSync } from 'node:child_process';
import { appendFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startXvfb } from '../browsers/xvfb.mjs';
import { utterances } from './orca_log.mjs';

export const LOCALE = 'ru_RU.UTF-8';

/** Starts `command`, keeping what it writes to `log`; resolves `exited` when it ends. */
function start(command, args, env, log) {
  const child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  for (const stream of [child.stdout, child.stderr]) {
    stream.on('data', (chunk) => appendFileSync(log, chunk));
  }
  child.exited = new Promise((resolve) => child.once('exit', resolve));
  return child;
}

async function stop(child) {
  if (child && child.exitCode === null && child.signalCode === null) {
    child.kill();
    await Promise.race([child.exited, new Promise((resolve) => setTimeout(resolve, 3000))]);
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGKILL');
      await child.exited;
    }
  }
}

export async function until(check, timeout, what) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (await check()) {
      return;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`no ${what} after ${timeout} ms`);
}

const running = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

/** Stops the Speech Dispatcher that Orca started with `runtime` as its XDG_RUNTIME_DIR: it
 * outlives Orca, and with no timeout it would never end, nor its output module. */
async function stopSpeechDispatcher(runtime) {
  const pidFile = join(runtime, 'speech-dispatcher', 'pid', 'speech-dispatcher.pid');
  const pid = existsSync(pidFile) ? Number(readFileSync(pidFile, 'utf8')) : 0;
  if (pid > 0 && running(pid)) {
    process.kill(pid);
    await until(() => !running(pid), 5000, 'end of Speech Dispatcher').catch(() =>
      process.kill(pid, 'SIGKILL'));
  }
}

/** Orca, with its debug log written line by line: Orca leaves it to Python's buffer, which would
 * hold back what was last said until more is logged. */
const ORCA_WRITING_ITS_LOG_AT_ONCE = `
import builtins, runpy, sys
log = next(arg.split('=', 1)[1] for arg in sys.argv if arg.startswith('--debug-file='))
plain_open = builtins.open
def open_by_line(file, mode='r', buffering=-1, *rest, **named):
    return plain_open(file, mode, 1 if file == log else buffering, *rest, **named)
builtins.open = open_by_line
sys.argv[0] = '/usr/bin/orca'
runpy.run_path('/usr/bin/orca', run_name='__main__')
`;

/** Speech Dispatcher's settings: no sound card, and one output, a command that says nothing:
 * what was said is read from Orca's log (orca_log.mjs). */
function speechSettings(config) {
  const folder = join(config, 'speech-dispatcher');
  mkdirSync(join(folder, 'modules'), { recursive: true });
  writeFileSync(join(folder, 'speechd.conf'), [
    'AudioOutputMethod "alsa"',
    'AudioALSADevice "null"',
    'AddModule "file" "sd_generic" "file.conf"',
    'DefaultModule file',
    'DefaultLanguage "ru"',
    'Timeout 0',
    '',
  ].join('\n'));
  writeFileSync(join(folder, 'modules', 'file.conf'), [
    // No voice: the module now and then refuses a text Orca gave it ("CANT SPEAK"), which
    // Orca's log still holds.
    `GenericExecuteSynth "true \\'$DATA\\'"`,
    'GenericLanguage "ru" "ru" "utf-8"',
    'GenericLanguage "en" "en" "utf-8"',
    'AddVoice "ru" "MALE1" "ru"',
    'AddVoice "en" "MALE1" "en"',
    '',
  ].join('\n'));
}

/** Firefox's profile: no first-run pages, no updates or reports, accessibility never refused. */
function firefoxProfile(folder) {
  mkdirSync(folder, { recursive: true });
  const prefs = {
    'accessibility.force_disabled': 0,
    'browser.aboutwelcome.enabled': false,
    'browser.shell.checkDefaultBrowser': false,
    'browser.startup.homepage_override.mstone': '"ignore"',
    'browser.tabs.warnOnClose': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'toolkit.telemetry.reportingpolicy.firstRun': false,
    'app.update.disabledForTesting': true,
    'browser.translations.automaticallyPopup': false,
    'sidebar.revamp': false,
  };
  writeFileSync(join(folder, 'user.js'), Object.entries(prefs)
    .map(([name, value]) => `user_pref("${name}", ${value});\n`).join(''));
}

/** The desktop in `folder`: `heard()` gives what Orca has said since it started, as
 * [seconds, text] in order; `key(...)` and `type(text)` send keys to the focused window. */
export async function startDesktop(folder) {
  if (!hasLocale()) {
    throw new Error(`no ${LOCALE} locale: make it with localedef -i ru_RU -f UTF-8 ${LOCALE}`);
  }
  const home = join(folder, 'home');
  const config = join(home, '.config');
  const runtime = join(folder, 'runtime');
  mkdirSync(config, { recursive: true });
  mkdirSync(runtime, { recursive: true, mode: 0o700 });
  speechSettings(config);
  const log = join(folder, 'desktop.log');
  const children = [];
  const xvfb = await startXvfb();
  const env = {
    PATH: process.env.PATH,
    HOME: home,
    XDG_CONFIG_HOME: config,
    XDG_RUNTIME_DIR: runtime,
    XDG_DATA_HOME: join(home, '.local', 'share'),
    DISPLAY: xvfb.display,
    LANG: LOCALE,
    LC_ALL: LOCALE,
    LANGUAGE: 'ru',
    GNOME_ACCESSIBILITY: '1',
    NO_AT_BRIDGE: '0',
  };
  const desktop = {
    folder,
    debugFile: join(folder, 'orca-debug.txt'),
    async stop() {
      for (const child of children.reverse()) {
        await stop(child);
      }
      await stopSpeechDispatcher(runtime);
      await xvfb.stop();
    },
  };
  try {
    const bus = start('dbus-daemon', ['--session', '--nofork', '--print-address=1'], env, log);
    children.push(bus);
    env.DBUS_SESSION_BUS_ADDRESS = await new Promise((resolve, reject) => {
      let said = '';
      bus.stdout.on('data', (chunk) => {
        said += chunk;
        if (said.includes('\n')) {
          resolve(said.trim());
        }
      });
      bus.exited.then((code) => reject(new Error(`dbus-daemon ended (${code})`)));
    });
    children.push(start('/usr/libexec/at-spi-bus-launcher', ['--launch-immediately'], env, log));
    await new Promise((resolve) => setTimeout(resolve, 1000));
    children.push(start('/usr/bin/python3', ['-c', ORCA_WRITING_ITS_LOG_AT_ONCE, '--replace',
      `--debug-file=${desktop.debugFile}`], env, log));
    desktop.env = env;
    desktop.children = children;
    desktop.heard = () => utterances(existsSync(desktop.debugFile) ?
      readFileSync(desktop.debugFile, 'utf8') : '');
    // Orca says that it has started once it speaks at all.
    await until(() => desktop.heard().length > 0, 60000, 'word from Orca');
    return desktop;
  } catch (error) {
    await desktop.stop();
    throw error;
  }
}

/** Opens `address` in Firefox ESR on the desktop. */
export function openFirefox(desktop, firefox, address) {
  const profile = join(desktop.folder, 'firefox');
  firefoxProfile(profile);
  const child = start(firefox, ['--no-remote', '--profile', profile, '--new-window', address],
    { ...desktop.env, MOZ_CRASHREPORTER_DISABLE: '1' }, join(desktop.folder, 'firefox.log'));
  desktop.children.push(child);
  return child;
}

/** Starts `command` in GNOME Terminal on the desktop, and gives its window the keyboard's focus,
 * as a window manager would (there is none). */
export async function openTerminal(desktop, command, env) {
  const child = start('gnome-terminal', ['--wait', '--', ...command], { ...desktop.env, ...env },
    join(desktop.folder, 'terminal.log'));
  desktop.children.push(child);
  let windows = [];
  await until(() => {
    windows = spawnSync('xdotool', ['search', '--onlyvisible', '--class', 'gnome-terminal'],
      { env: desktop.env, encoding: 'utf8' }).stdout.trim().split('\n').filter(Boolean);
    return windows.length > 0;
  }, 60000, 'window of GNOME Terminal');
  for (const window of windows) {
    spawnSync('xdotool', ['windowfocus', '--sync', window], { env: desktop.env });
    spawnSync('xdotool', ['mousemove', '--window', window, '100', '100', 'click', '1'],
      { env: desktop.env });
  }
  return child;
}

/** Presses each of `keys` (xdotool's names), one after another. */
export function key(desktop, ...keys) {
  for (const name of keys) {
    const done = spawnSync('xdotool', ['key', '--clearmodifiers', name], { env: desktop.env });
    if (done.status !== 0) {
      throw new Error(`xdotool key ${name}: ${done.stderr}`);
    }
  }
}

/** Types `text`, then Enter. */
export function answer(desktop, text) {
  if (text) {
    const done = spawnSync('xdotool', ['type', '--clearmodifiers', '--delay', '60', text],
      { env: desktop.env });
    if (done.status !== 0) {
      throw new Error(`xdotool type ${text}: ${done.stderr}`);
    }
  }
  key(desktop, 'Return');
}

/** Orca's names for the punctuation it reads out in `texts`, in its Russian. */
export function punctuationNames(texts) {
  const characters = [...new Set(texts.join('').replace(/[\p{L}\p{N}\s]/gu, ''))].join('');
  const names = spawnSync('/usr/bin/python3', ['-c', `
import sys
sys.path.insert(0, '/usr/lib/python3/dist-packages')
from orca import chnames
for c in sys.argv[1]:
    print(chnames.getCharacterName(c))
`, characters], { env: { PATH: process.env.PATH, LANG: LOCALE, LANGUAGE: 'ru' },
    encoding: 'utf8' });
  return names.stdout.split('\n').filter(Boolean);
}

export const hasOrca = () => existsSync('/usr/bin/orca') &&
  existsSync('/usr/libexec/at-spi-bus-launcher');

/** Whether the Russian locale Orca is started in has been made: without it Orca speaks English
 * and says "?" for each Cyrillic letter. */
export function hasLocale() {
  const locales = spawnSync('locale', ['-a'], { encoding: 'utf8' }).stdout ?? '';
  return locales.split('\n').some((name) => /^ru_RU\.utf-?8$/i.test(name));
}

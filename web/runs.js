// The game's runs, one after another on the page: each a fresh instance of the game, as starting
// the program again would be, with the player's settings from the browser's storage; keys go to
// the run in progress, and once it has ended Enter starts the next.
import { GamePage, instantiate } from './game.js';
import { nextTask } from './next_task.js';

const SETTINGS = 'settings.json';

const PLAY_AGAIN = 'Чтобы сыграть ещё раз, нажмите Enter.';
const RESTORE = 'Чтобы вернуть настройки по умолчанию и начать заново, нажмите Enter.';
const STOPPED = 'Игра остановилась: ';

export class Runs {
  /**
   * @param terminal   where the game plays
   * @param storage    the player's files (FileStorage)
   * @param reader     the screen reader mode, for the game's announcements (ScreenReader)
   * @param readout    what the tests and the benchmark read: runs, state, waiting
   * @param compiled   a promise of the game's compiled module
   * @param first      a promise of the first run's instance (instantiate), begun early
   * @param shipped    a promise of the shipped settings' bytes, for a first visit
   * @param args       the flags for every run
   * @param trace      hears of the game's writes, wakes and announcements (GamePage), and of
   *                   each run's start (step('run'))
   */
  constructor({ terminal, storage, reader, readout, compiled, first, shipped, args, trace }) {
    this.terminal = terminal;
    this.storage = storage;
    this.readout = readout;
    this.compiled = compiled;
    this.shipped = shipped;
    this.args = args;
    this.trace = trace;
    this.page = new GamePage({ terminal, storage, reader, trace, onWaiting: (forALine) => {
      readout.waiting = forALine;
    } });
    this.game = null;  // the run in progress
    this.pendingKeys = '';  // typed before the run could take them
    this.afterEnd = null;  // what Enter does once a run has ended
    this.next = first;
  }

  /** Keys as the terminal sends them. */
  typed(text) {
    if (this.game) {
      this.game.keys(text);
    } else if (this.afterEnd) {
      if (text.includes('\r')) {
        const next = this.afterEnd;
        this.afterEnd = null;
        next();
      }
    } else {
      this.pendingKeys += text;
    }
  }

  start() {
    this.play().catch((error) => {
      this.game = null;
      this.readout.state = 'failed';
      this.show(`${STOPPED}${error.message ?? error}`, null, '\r\n');
      throw error;
    });
  }

  async play() {
    const { readout, storage } = this;
    readout.state = 'starting';
    const game = await this.next;
    // Not in the task that made the instance: each is long enough on a phone by itself.
    await nextTask();
    // The next run's instance gets ready while this one plays, so that it starts at once.
    this.next = instantiate(this.compiled);
    let settings = storage.read(SETTINGS);
    if (settings === null) {
      // The first visit: the shipped settings become the player's.
      settings = await this.shipped;
      storage.write(SETTINGS, settings);
    }
    game.addFile(SETTINGS, settings);

    this.game = game;
    readout.runs += 1;
    readout.state = 'playing';
    this.trace.step('run');
    const running = game.run(this.page, ['zvezdolov', ...this.args]);
    if (this.pendingKeys) {
      const keys = this.pendingKeys;
      this.pendingKeys = '';
      game.keys(keys);
    }
    const status = await running;
    this.game = null;
    readout.waiting = false;
    if (status === 0) {
      this.afterEnd = () => this.start();
      this.show(PLAY_AGAIN, () => {
        readout.state = 'ended';
      });
    } else {
      // Only settings that cannot be loaded stop the game at start; a player here has no other
      // way to mend them.
      this.afterEnd = () => {
        storage.remove(SETTINGS);
        this.start();
      };
      this.show(RESTORE, () => {
        readout.state = 'broken settings';
      });
    }
  }

  /** The page's own line under the game's last, shown and said as the game's texts are;
   * `then` runs once the terminal has shown it. */
  show(text, then = null, after = '') {
    this.terminal.write(`\r\n${text}${after}`, then ?? undefined);
    this.page.announce(text);
  }
}

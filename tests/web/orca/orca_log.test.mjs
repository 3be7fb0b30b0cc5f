// Reading what Orca sent to be spoken from its debug log: entries as Orca 43 writes them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { utterances } from './orca_log.mjs';

const VOICE = '                  ORCA rate 5.0, pitch 5.0, volume 5.0, language ru, punctuation: ' +
  'MOST \n                  SD rate 2, pitch 10, volume 100, language ru-ru\n';
const speaking = (time, ssml) =>
  `${time} - SPEECH DISPATCHER: Speaking '<speak>${ssml}</speak>' \n${VOICE}`;
const given = (time, text) => `${time} - SPEECH OUTPUT: '${text}' {'established': False}\n`;
const EVENT = '11:02:53.537337 - EVENT MANAGER: locusOfFocus: [terminal | Terminal]\n' +
  'TOTAL PROCESSING TIME: 0.0069\n';

test('each text sent to be spoken is read whole, in order, as the voice got it', () => {
  const cases = [
    ['marks dropped, words and spaces kept',
      speaking('10:24:35.811495', '<mark name="0:6"/>Чтение <mark name="7:8"/>с экрана.'),
      [[37475.811495, 'Чтение с экрана.']]],
    ['the lines of a text without the log\'s indent',
      speaking('11:02:53.535451', '\n                  <mark name="1:10"/>ЗВЕЗДОЛОВ - Настройки' +
        '\n                  <mark name="23:31"/>1) Анимации\n                  '),
      [[39773.535451, '\nЗВЕЗДОЛОВ - Настройки\n1) Анимации\n']]],
    ['signs the SSML escapes',
      speaking('00:00:01.5', 'Стаканы &lt;1&gt; &amp; «2»'), [[1.5, 'Стаканы <1> & «2»']]],
    ['a quote inside a text',
      speaking('00:00:02.0', 'Добро пожаловать в "ЗВЕЗДОЛОВ")\nПравила \'игры\''),
      [[2, 'Добро пожаловать в "ЗВЕЗДОЛОВ")\nПравила \'игры\'']]],
    ['other entries between texts left out',
      EVENT + speaking('00:00:01.0', 'Меняются 1 и 2') + given('00:00:01.1', 'Меняются 2 и 3') +
        EVENT + speaking('00:00:01.2', 'Меняются 2 и 3'),
      [[1, 'Меняются 1 и 2'], [1.2, 'Меняются 2 и 3']]],
    ['a character sent as one, not as a text',
      speaking('00:00:01.0', 'return ') + given('00:00:01.1', '2') + EVENT,
      [[1, 'return '], [1.1, '2']]],
    ['a letter spoken as a text taken once',
      given('00:00:01.0', 'y') + speaking('00:00:01.1', 'y'), [[1.1, 'y']]],
    ['letters spelled one by one each taken',
      given('00:00:01.0', 'д') + given('00:00:01.1', 'а') + speaking('00:00:01.2', 'а'),
      [[1, 'д'], [1.2, 'а']]],
    ['a text whose entry is not yet whole left for later',
      speaking('00:00:01.0', 'Тогда начинаем)') +
        "00:00:02.0 - SPEECH DISPATCHER: Speaking '<speak>Звёздочка в стакане 1</speak>' \n",
      [[1, 'Тогда начинаем)']]],
  ];
  for (const [what, log, said] of cases) {
    assert.deepEqual(utterances(log), said, what);
  }
});

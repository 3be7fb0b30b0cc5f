// What Orca gave Speech Dispatcher to say, read from Orca's debug log (`orca --debug-file`).

/** An entry of the log: its time of day, then a text sent to be spoken as SSML, or a character
 * given to Orca to say, with the voice after it. */
const ENTRY = new RegExp(String.raw`^(\d\d):(\d\d):(\d\d\.\d+) - (?:` +
  String.raw`SPEECH DISPATCHER: Speaking '<speak>([\s\S]*?)</speak>' \n\s+ORCA rate|` +
  String.raw`SPEECH OUTPUT: '([\p{L}\p{N}])' .*\n)`, 'gmu');
/** The log indents each line of an entry after its first by this. */
const INDENT = /\n {18}/g;

/** The texts said in `log`, as [seconds of the day, text] in order: each text as it went to be
 * spoken, its SSML's marks dropped, and each letter or digit that went as a character of its own
 * (Orca logs those only as given to it). An entry is taken once it is whole. */
export function utterances(log) {
  const said = [];
  for (const [, hours, minutes, seconds, ssml, character] of log.matchAll(ENTRY)) {
    const time = Number(hours) * 3600 + Number(minutes) * 60 + Number(seconds);
    if (character !== undefined) {
      said.push({ time, text: character, character: true });
      continue;
    }
    const text = ssml.replace(INDENT, '\n').replace(/<mark [^>]*\/>/g, '')
      .replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
    // A letter that Orca speaks as a text is logged twice: as given to it, then as sent.
    if (said.at(-1)?.character && said.at(-1).text === text) {
      said.pop();
    }
    said.push({ time, text });
  }
  return said.map(({ time, text }) => [time, text]);
}

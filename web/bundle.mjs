// Bundles the page's modules into the site's one script, page.js, and its style sheets into one,
// page.css, minified: one request each instead of sixteen, and less to parse. start.js, the
// classic script that asks for the game first, imports nothing and is only minified. What the modules
// import as ./xterm/NAME comes from xterm.js's npm packages, ./zvezdolov.js from the game's build.
// Fails when a module other than page.js imports hooks.js, and when the bundle takes in an npm
// package that web/package.json does not list among the page's dependencies, whose licences the
// site's NOTICES.txt carries.
//   node bundle.mjs WEB_DIR NODE_MODULES GAME_JS SITE_DIR
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, relative, resolve, sep } from 'node:path';

const [web, nodeModules, gameScript, site] = process.argv.slice(2).map((path) => resolve(path));
if (!site) {
  throw new Error('usage: node bundle.mjs WEB_DIR NODE_MODULES GAME_JS SITE_DIR');
}
const esbuild = createRequire(join(nodeModules, 'noop.js'))('esbuild');

/** Where each of the site's own addresses comes from. */
const XTERM = {
  'xterm.mjs': '@xterm/xterm/lib/xterm.mjs',
  'xterm.css': '@xterm/xterm/css/xterm.css',
  'addon-fit.mjs': '@xterm/addon-fit/lib/addon-fit.mjs',
  'addon-unicode11.mjs': '@xterm/addon-unicode11/lib/addon-unicode11.mjs',
};
const siteAddresses = {
  name: 'site addresses',
  setup(build) {
    build.onResolve({ filter: /^(\.\/)?xterm\// }, ({ path }) => {
      const name = path.replace(/^(\.\/)?xterm\//, '');
      if (!XTERM[name]) {
        return { errors: [{ text: `no such xterm.js file: ${path}` }] };
      }
      return { path: join(nodeModules, XTERM[name]) };
    });
    build.onResolve({ filter: /^\.\/zvezdolov\.js$/ }, () => ({ path: gameScript }));
  },
};

const result = await esbuild.build({
  entryPoints: [join(web, 'page.js'), join(web, 'page.css'), join(web, 'start.js')],
  outdir: site,
  bundle: true,
  minify: true,
  format: 'esm',
  target: ['chrome100', 'firefox115', 'safari15'],
  legalComments: 'none',  // the licences are in NOTICES.txt, which the footer links to
  charset: 'utf8',
  metafile: true,
  logLevel: 'warning',
  plugins: [siteAddresses],
});

// What the tests read and ask for (hooks.js) reaches the other modules through page.js alone, so
// that the page's one seam for them stays in one place.
const seam = join(web, 'hooks.js');
for (const [input, { imports }] of Object.entries(result.metafile.inputs)) {
  if (resolve(input) !== join(web, 'page.js') &&
      imports.some(({ path }) => resolve(path) === seam)) {
    throw new Error(`${relative(web, resolve(input))} imports hooks.js, which only page.js ` +
      'imports and hands on');
  }
}

const { dependencies } = JSON.parse(readFileSync(join(web, 'package.json'), 'utf8'));
const bundled = new Set();
for (const input of Object.keys(result.metafile.inputs)) {
  const path = resolve(input);
  if (path.startsWith(nodeModules + sep)) {
    const parts = relative(nodeModules, path).split(sep);
    bundled.add(parts[0].startsWith('@') ? `${parts[0]}/${parts[1]}` : parts[0]);
  }
}
const unlisted = [...bundled].filter((name) => !(name in dependencies));
if (unlisted.length) {
  throw new Error(`the page bundles ${unlisted.join(', ')}, which web/package.json does not list ` +
    'among its dependencies: NOTICES.txt would lack their licences');
}

// Debian's Chromium, headless, driven by playwright-core over the DevTools protocol. Its objects
// are the interface the other engines' drivers imitate (see ../harness.mjs), so they are handed
// out as they are, and a test that runs only here can use the rest of playwright.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { npmModule, setting } from './environment.mjs';

const { chromium } = npmModule('playwright-core');

const FLAGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  // The game's pauses must keep their beat in a page nobody looks at.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding'];

/** Nothing the tests ask for is out of reach here. */
export const LIMITS = {};

export function launch(options = {}) {
  return chromium.launch({ executablePath: setting('ZVEZDOLOV_CHROMIUM'), args: FLAGS,
    ...options });
}

export function launchProfile(profile, { viewport, refuseStorage = false }) {
  if (refuseStorage) {
    // Cookies and site data blocked for every site, as a player can set it.
    mkdirSync(join(profile, 'Default'), { recursive: true });
    writeFileSync(join(profile, 'Default', 'Preferences'),
      JSON.stringify({ profile: { default_content_setting_values: { cookies: 2 } } }));
  }
  return chromium.launchPersistentContext(profile, {
    executablePath: setting('ZVEZDOLOV_CHROMIUM'), args: FLAGS, viewport,
  });
}

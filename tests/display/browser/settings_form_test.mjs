// The settings form of tessaly-display --play, driven in headless Chromium
// against the real game: Set sends only the settings that changed, in an
// order that never hands the computer the player's turn, and takes every
// level the game takes, also above a million.
//
// usage: node settings_form_test.mjs <tessaly-display> <screenshot-dir>

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {WAIT_MS, launchBrowser, runBrowserTest, startPlayingDisplay, stopChild} from './helpers.mjs';

const [displayBinary, artefactDir] = process.argv.slice(2);
if (!displayBinary || !artefactDir) {
  console.error('usage: node settings_form_test.mjs <tessaly-display> <screenshot-dir>');
  process.exit(2);
}
const TEST_TIMEOUT_MS = 90000;
// Two humans on the standard board, at a level far above a million: a
// search at it would take minutes, but the setup is placed by the setup
// heuristic at once, so a turn handed to the computer shows at once. Who
// plays is the display's to decide, from the options it passes on.
const CONFIG = ['RANDOM_SEED 31'];
const LEVEL = '40000000';

const startPlaying = (dir) => startPlayingDisplay(path.resolve(displayBinary), dir,
                                                  [`-level=${LEVEL}`, '-players=2']);

const controls = (page) => page.evaluate(() => ({...document.getElementById('controls').dataset}));
const messages = (page) => page.$$eval('#messages li', (nodes) => nodes.map((n) => n.textContent));

async function waitFor(page, test, arg, what) {
  await page.waitForFunction(test, arg, {timeout: WAIT_MS}).catch(async (e) => {
    throw new Error(`waiting for ${what}: ${JSON.stringify(await controls(page))}, messages ` +
                    `${(await messages(page)).slice(-8).join(' | ')}: ${e.message}`);
  });
}

const waitForMessages = (page, texts, what) => waitFor(page, (wanted) => {
  const shown = [...document.querySelectorAll('#messages li')].map((n) => n.textContent);
  return wanted.every((t) => shown.includes(t));
}, texts, what);

// The game waits for a line with the given half-move shown.
const waitForWaiting = (page, moveNr, what) => waitFor(page, (n) => {
  const d = document.getElementById('controls').dataset;
  return d.waiting === '1' && Number(d.moveNr) === n;
}, moveNr, what);

const SETTING_MESSAGE =
    /^(The level is now|The engine is now|The time per move is now|Human players:|You play)/;

async function run(workDir, state) {
  fs.mkdirSync(artefactDir, {recursive: true});
  fs.writeFileSync(path.join(workDir, 'tessaly.cfg'), CONFIG.map((l) => l + '\n').join(''));
  const display = await startPlaying(workDir);
  state.display = display;
  const browser = await launchBrowser();
  state.browser = browser;
  const page = await (await browser.newContext({viewport: {width: 1180, height: 900}})).newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(display.url);

  // Step 1. The game's level, above a million, is shown and leaves the
  // form valid, so that Set is not blocked by the browser.
  await waitFor(page, (level) => document.getElementById('level').value === level, LEVEL,
                'the game\'s level in the form');
  await waitForWaiting(page, 0, 'the first placement');
  assert.ok(await page.$eval('#settings', (form) => form.checkValidity()),
            'the form with the game\'s level is valid');

  // Step 2. White places; Black is to place.
  await page.locator('#board g.cell[data-target="1"]').first().click();
  await waitForWaiting(page, 1, 'Black to place');

  // Step 3. One human, who plays Black, the side to move: the colour goes
  // first, so the computer never gets Black's turn. Only these two change.
  const before = (await messages(page)).length;
  await page.selectOption('#players', '1');
  await page.selectOption('#color', 'b');
  await page.click('#apply');
  await waitForMessages(page, ['You play Black.',
                               'Human players: 1.'],
                        'the two settings');
  await waitForWaiting(page, 1, 'the player\'s turn after Set');
  const c = await controls(page);
  assert.equal(c.humanToMove, '1', 'the player, not the computer, places Black\'s stone');
  let sent = (await messages(page)).slice(before).filter((m) => SETTING_MESSAGE.test(m));
  assert.deepEqual(sent, ['You play Black.',
                          'Human players: 1.'],
                   'only what changed, the colour first');

  // Step 4. Back to two humans while Black, the player, is to move, and
  // White chosen: the count goes first, so White's computer never moves.
  const second = (await messages(page)).length;
  await page.selectOption('#players', '2');
  await page.selectOption('#color', 'w');
  await page.click('#apply');
  await waitForMessages(page, ['Human players: 2.',
                               'You play White.'], 'two humans again');
  await waitForWaiting(page, 1, 'Black still to place');
  sent = (await messages(page)).slice(second).filter((m) => SETTING_MESSAGE.test(m));
  assert.deepEqual(sent, ['Human players: 2.',
                          'You play White.'], 'the count first');

  // Step 5. A level above a million, alone.
  const third = (await messages(page)).length;
  await page.fill('#level', '50000000');
  await page.click('#apply');
  await waitForMessages(page, ['The level is now 50000000.'],
                        'the new level');
  sent = (await messages(page)).slice(third).filter((m) => SETTING_MESSAGE.test(m));
  assert.deepEqual(sent, ['The level is now 50000000.'],
                   'only the level');
  assert.equal((await controls(page)).moveNr, '1', 'nothing was played');

  // Step 6. The engine and the time per move reach the game, which says
  // yes to each, and the form shows what the game now plays by.
  assert.equal(await page.inputValue('#engine'), 'classic', 'the game\'s engine in the form');
  assert.equal(await page.inputValue('#movetime'), '0', 'no time per move at first');
  const fourth = (await messages(page)).length;
  await page.selectOption('#engine', 'strong');
  await page.fill('#movetime', '150');
  await page.click('#apply');
  await waitForMessages(page, ['The engine is now strong.', 'The time per move is now 150 ms.'],
                        'the engine and the time per move');
  sent = (await messages(page)).slice(fourth).filter((m) => SETTING_MESSAGE.test(m));
  assert.deepEqual(sent, ['The engine is now strong.', 'The time per move is now 150 ms.'],
                   'only the engine and the time');
  const shown = await page.evaluate(async () => {
    const headers = {'X-Tessaly-Token': TOKEN || ''};
    return (await (await fetch('/state', {headers})).json()).play;
  });
  assert.equal(shown.engine, 1, 'the game plays by the strong engine');
  assert.equal(shown.moveTime, 150, 'the game thinks 150 ms a move');
  await page.screenshot({path: path.join(artefactDir, 'settings_form.png'), fullPage: true});
  assert.deepEqual(errors, [], 'script errors on the page');

  assert.equal(await stopChild(display.child), 0, 'the display stops cleanly');
  state.display = null;
}

runBrowserTest('settings form test', 'tessaly-settings-', TEST_TIMEOUT_MS, run);

// Plays a whole game in the browser through tessaly-display --play, in
// headless Chromium: a small board against the computer at a low level, by
// clicks only, to its score. On the way one action the game refuses (its
// message must appear), one undo and a hint, and afterwards a save, the
// analysis with its graph and the marked half-moves, and the saved game
// loaded again. Checks the request guards, a game
// program that ends by itself, and keeps a screenshot for the README.
//
// Usage: node play_game_test.mjs <tessaly-display> <screenshot-dir>

import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

import {WAIT_MS, launchBrowser, runBrowserTest, shownLegend, startPlayingDisplay, stopChild}
  from './helpers.mjs';

const [displayBinary, artefactDir] = process.argv.slice(2);
if (!displayBinary || !artefactDir) {
  console.error('usage: node play_game_test.mjs <tessaly-display> <screenshot-dir>');
  process.exit(2);
}
const TEST_TIMEOUT_MS = 150000;
const ANALYSIS_WAIT_MS = 60000;
// A game of 13 spaces has 13 placements and a few stack moves.
const MAX_TURNS = 150;
const CONFIG = ['BOARD_X_DIM 5', 'BOARD_Y_DIM 3', 'NUM_LIFE_STONES 1', 'NUM_HUMAN_PLAYERS 1',
                'COMPUTER_COLOR 1', 'COMPUTER_LEVEL 1200', 'RANDOM_SEED 7', 'PRINT_STATUS_FLAG 1'];

// No --board: the page must draw the game's own 5x3 board, whose corners
// lie outside the display's default hexagon.
const startPlaying = (dir, gameOptions = []) =>
  startPlayingDisplay(path.resolve(displayBinary), dir, gameOptions);

// The status of a GET, without reading more than its head (a stream that
// is let in never ends).
function getStatus(port, target, headers) {
  return new Promise((resolve, reject) => {
    const request = http.get({host: '127.0.0.1', port, path: target, headers}, (response) => {
      resolve(response.statusCode);
      response.destroy();
    });
    request.on('error', reject);
    request.setTimeout(WAIT_MS, () => request.destroy(new Error('no answer')));
  });
}

function post(port, body, headers) {
  return new Promise((resolve, reject) => {
    const request = http.request({host: '127.0.0.1', port, method: 'POST', path: '/action',
                                  headers: {'Content-Type': 'text/plain', ...headers}},
                                 (response) => {
      let text = '';
      response.on('data', (d) => { text += d; });
      response.on('end', () => resolve({status: response.statusCode, text}));
    });
    request.on('error', reject);
    request.setTimeout(WAIT_MS, () => request.destroy(new Error('no answer')));
    request.end(body);
  });
}

const controls = (page) => page.evaluate(() => ({...document.getElementById('controls').dataset}));
const messages = (page) => page.$$eval('#messages li', (nodes) => nodes.map((n) => n.textContent));
// What the game refused, as the page marks it.
const refusals = (page) => page.$$eval('#messages li.refused',
                                       (nodes) => nodes.map((n) => n.textContent));

const pageErrors = [];

// Waits for test(arg) on the page; a time-out says what the page showed.
async function waitFor(page, test, arg, what, timeout = WAIT_MS) {
  await page.waitForFunction(test, arg, {timeout}).catch(async (e) => {
    const server = await page.evaluate(async () => {
      const token = new URLSearchParams(location.search).get('token');
      const state = await (await fetch('/state', {headers: {'X-Tessaly-Token': token}})).json();
      const p = state.play;
      return {version: state.version, shown: document.getElementById('board').dataset.version,

              waiting: p.waiting, moveNr: p.moveNr, humanToMove: p.humanToMove, queued: p.queued,
              connection: document.getElementById('connection').textContent};
    }).catch((x) => String(x));
    throw new Error(`waiting for ${what}: ${JSON.stringify(await controls(page))}, ` +
                    `the server says ${JSON.stringify(server)}, ` +
                    `script errors ${JSON.stringify(pageErrors)}, progress ` +
                    `"${await page.locator('#analysis-progress').textContent()}", notice ` +
                    `"${await page.locator('#notice').textContent()}", messages ` +
                    `${(await messages(page)).slice(-6).join(' | ')}: ${e.message}`);
  });
}

const waitForControls = (page, test, what, timeout) => waitFor(page, test, null, what, timeout);

// The page is ready for a click when the player is to move or the game is over.
const READY = () => {
  const d = document.getElementById('controls').dataset;
  return d.child !== 'starting' && (d.humanToMove === '1' || d.finished === '1' ||
                                    d.child === 'ended');
};

async function waitForMessage(page, text) {
  await waitFor(
      page, (t) => [...document.querySelectorAll('#messages li')].some((n) => n.textContent === t),
      text, `the message "${text}"`);
}

async function run(workDir, state) {
  fs.mkdirSync(artefactDir, {recursive: true});
  fs.writeFileSync(path.join(workDir, 'tessaly.cfg'), CONFIG.map((l) => l + '\n').join(''));
  const display = await startPlaying(workDir);
  state.display = display;

  // Step 1. The guards: no token, a foreign origin, a wrong Host, a bad
  // action, a save name that leaves the folder, a huge body.
  const token = {'X-Tessaly-Token': display.token};
  assert.equal((await post(display.port, 'undo', {})).status, 403, 'no token');
  assert.equal((await post(display.port, 'undo', {'X-Tessaly-Token': '0'.repeat(32)})).status,
               403, 'wrong token');
  assert.equal((await post(display.port, 'undo', {...token, Origin: 'http://evil.example'}))
                   .status, 403, 'foreign origin');
  assert.equal((await post(display.port, 'undo', {...token, Host: 'evil.example'})).status, 403,
               'foreign host');
  for (const body of ['quit', 'move A3-C3\n/quit', 'save ../outside', 'load /etc/passwd']) {
    const answer = await post(display.port, body, token);
    assert.equal(answer.status, 400, body);
    assert.ok(JSON.parse(answer.text).message.length > 0, `a reason for ${body}`);
  }
  assert.equal((await post(display.port, 'x'.repeat(100000), token)).status, 413, 'huge body');
  // The state of the game is for the page alone.
  assert.equal(await getStatus(display.port, '/state', {}), 403, 'state without token');
  assert.equal(await getStatus(display.port, '/events', {}), 403, 'events without token');
  assert.equal(await getStatus(display.port, '/state', token), 200, 'state with token');
  assert.equal(await getStatus(display.port, `/events?token=${display.token}`, {}), 200,
               'events with token');

  // Step 2. The page, and one action the game refuses: nothing to undo.
  const browser = await launchBrowser();
  state.browser = browser;
  const context = await browser.newContext({viewport: {width: 1180, height: 900}});
  const page = await context.newPage();
  const errors = pageErrors;
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(display.url);
  await waitForControls(page, READY, 'the first move');
  assert.match(await page.locator('#play-status').textContent(),
               /^Your move\. Place a life stone: it belongs to nobody/);
  assert.equal(await page.locator('#board g.cell[data-target="1"]').count(), 13,
               "every space of the game's 5x3 board is drawn and offered");
  assert.equal(await page.getAttribute('link[rel="icon"]', 'href'), '/favicon.svg');
  assert.deepEqual((await shownLegend(page)).slice(4),
                   ['Last move', 'Next move', 'Dashed outline: your stack can move',
                    'The stack you picked', 'May land here', 'Cut off by the last move',
                    'Hint']);
  await page.click('#undo');
  await waitForMessage(page, 'There is nothing to undo!');

  // Step 3. The whole game by clicks. Every move the page offers must be
  // taken: the game prints no error for any of them.
  let undone = false, hinted = false, staleChecked = false, stackMoves = 0, passes = 0;
  const cutOff = [];
  const refusedBefore = await refusals(page);
  for (let turn = 0; turn < MAX_TURNS; turn++) {
    await waitForControls(page, READY, `turn ${turn}`);
    const c = await controls(page);
    if (c.finished === '1' || c.child === 'ended') break;
    const moveNr = Number(c.moveNr);
    if (!undone && c.setup === '1' && moveNr >= 4) {
      // Undo takes back our placement and the computer's answer.
      await page.click('#undo');
      await waitFor(page, (n) => Number(document.getElementById('controls').dataset.moveNr) === n,
                    moveNr - 2, 'the undo');
      undone = true;
      continue;
    }
    if (c.mustPass === '1') {
      await page.click('#pass');
      passes++;
    } else if (c.setup === '1') {
      const targets = page.locator('#board g.cell[data-target="1"]');
      assert.ok(await targets.count() > 0, 'empty spaces are offered');
      // The second click of a double click plays nothing in the position
      // after the game's answer.
      if (turn === 0) await targets.first().dblclick();
      else await targets.first().click();
    } else {
      if (!staleChecked) {
        // A stack picked in a position the game has left is picked no
        // more: another tab takes half-moves back meanwhile.
        await page.locator('#board g.cell[data-selectable="1"]').last().click();
        assert.equal(await page.locator('#board g.cell[data-selected="1"]').count(), 1,
                     'the stack is picked');
        assert.equal((await post(display.port, 'undo', token)).status, 200, 'undo from afar');
        await waitFor(page, (n) => {
          const d = document.getElementById('controls').dataset;
          return Number(d.moveNr) < n && d.humanToMove === '1';
        }, moveNr, 'the undo of another tab');
        assert.equal(await page.locator('#board g.cell[data-selected="1"]').count(), 0,
                     'the pick of the position left is dropped');
        assert.equal(await page.locator('#board g.ring-selected').count(), 0,
                     'and drawn no more');
        staleChecked = true;
        continue;
      }
      if (!hinted) {
        // The hint: the game's evaluation, drawn as an arrow with its value.
        await page.click('#hint');
        await waitFor(page, () => document.querySelector('#board g[data-arrow="hint"]') !== null &&
                                  document.getElementById('controls').dataset.humanToMove === '1',
                      null, 'the hint');
        assert.match(await page.locator('#hint-text').textContent(),
                     /^Hint: [A-E][1-3]-[A-E][1-3], value -?\d+\.\d\d/);
        hinted = true;
      }
      const stacks = page.locator('#board g.cell[data-selectable="1"]');
      assert.ok(await stacks.count() > 0, 'stacks that can move are offered');
      await stacks.last().click();
      const targets = page.locator('#board g.cell[data-target="1"]');
      assert.ok(await targets.count() > 0, 'the picked stack has somewhere to land');
      if (stackMoves === 0) {
        // A click beside the board cancels the pick; pick again.
        await page.click('h1');
        assert.equal(await targets.count(), 0, 'a click on the title cancels the pick');
        await stacks.last().click();
      }
      await targets.first().click();
      stackMoves++;
    }
    await waitFor(page, (n) => {
      const d = document.getElementById('controls').dataset;
      return Number(d.moveNr) > n || d.finished === '1';
    }, moveNr, `the answer to the click at half-move ${moveNr}`);
    const removed = page.locator('#removed');
    if (await removed.isVisible()) cutOff.push(await removed.textContent());
  }
  const end = await controls(page);
  assert.equal(end.finished, '1', 'the game reached its end');
  assert.ok(undone, 'one undo was made');
  assert.ok(stackMoves > 0, 'stack moves were played by clicks');
  assert.deepEqual(await refusals(page), refusedBefore,
                   'the game refused none of the moves the page offered');
  const result = await page.locator('#play-status').textContent();
  assert.match(result, /^(You won \d+:\d+\.|You lost \d+:\d+\.|The game ended in a standoff)/,
               result);
  assert.match(await page.locator('#status').textContent(), /the game is over, \d+:\d+\.$/);
  const maxMoveNr = Number(end.maxMoveNr);
  const listed = await page.$$eval('#move-list li', (nodes) => nodes.map((n) => n.textContent));
  assert.equal(listed.length, maxMoveNr + 1, 'every half-move is in the list');
  assert.ok(listed.slice(1).every((t) => /^\d+\. ([A-E][1-3](-[A-E][1-3])?|pass)$/.test(t)),
            `moves in the game's notation: ${listed.join(' ')}`);
  assert.ok(await page.locator('#graph circle.value-point').count() > 0,
            "the computer's values are drawn");
  console.log(`page caught up by asking: ${await page.getAttribute('#board', 'data-polled')}`);
  console.log(`game: ${maxMoveNr} half-moves, ${stackMoves} stack moves and ${passes} passes ` +
              `by clicks; ${result}`);

  assert.ok(hinted, 'a hint was asked for');
  // The game of this seed cuts stacks off; the page says whose and how many.
  assert.ok(cutOff.length > 0, 'a move cut stacks off');
  for (const text of cutOff) {
    assert.match(text, /^The last move cut off \d+ stacks? \([A-E][1-3]((, [A-E][1-3])* and [A-E][1-3])?\): \d+ (white|black) stones?( and \d+ black stones?)?, which count for nobody\.$/, text);
  }

  // Step 4. Save under a name of the page: the game writes it in its folder.
  await page.fill('#save-name', '../outside');
  await page.click('#save');
  await waitFor(page, () => document.getElementById('notice').classList.contains('refused'), null,
                'the refusal of a name outside the folder');
  await page.fill('#save-name', 'played-in-browser');
  await page.click('#save');
  await waitForMessage(page, 'The game was saved as played-in-browser.');
  assert.ok(fs.existsSync(path.join(workDir, 'played-in-browser.klg')), 'the saved game');

  // Step 5. A click on an entry of the list steps there; Analyse returns
  // to it afterwards and leaves the game as it was.
  await page.click(`#move-list li[data-n="${maxMoveNr - 1}"]`);
  await waitFor(page, (n) => Number(document.getElementById('controls').dataset.moveNr) === n,
                maxMoveNr - 1, 'the step back');
  await waitForControls(page, () => document.getElementById('controls').dataset.waiting === '1',
                        'the game after the step back');
  const statusBefore = await page.locator('#status').textContent();
  await page.fill('#analyse-level', '1200');
  await page.click('#analyse');
  await waitForControls(
      page, () => document.getElementById('analysis-progress').dataset.state === 'done',
      'the end of the analysis', ANALYSIS_WAIT_MS);
  await waitForControls(page, () => document.getElementById('controls').dataset.waiting === '1',
                        'the game after the analysis');
  await waitFor(page, (n) => Number(document.getElementById('controls').dataset.moveNr) === n,
                maxMoveNr - 1, 'the return to where the game was');
  assert.equal((await controls(page)).maxMoveNr, String(maxMoveNr), 'the game is unchanged');
  assert.equal(await page.locator('#status').textContent(), statusBefore);
  const analysed = await page.locator('#graph circle.analysed-point').count();
  assert.ok(analysed >= stackMoves, `analysed positions drawn: ${analysed}`);
  assert.ok(await page.locator('#graph polyline.analysed-line').count() === 1);
  const worst = await page.$$eval('#worst li', (nodes) => nodes.map((n) => n.textContent));
  assert.ok(worst.length > 0 && worst.length <= 6, `worst half-moves: ${worst.join('; ')}`);
  assert.ok(worst.every((t) => /^(White|Black), half-move \d+ .*: lost \d+\.\d\d$/.test(t)),
            worst.join('; '));
  assert.equal(await page.locator('#graph rect.worst-mark').count(), worst.length);
  // The value labels, up to thousands for a won game, stand whole in the graph.
  const labels = await page.$$eval('#graph .graph-label',
                                   (nodes) => nodes.map((n) => [n.textContent, n.getBBox().x]));
  assert.ok(labels.some(([text]) => text.length >= 5), `labels: ${JSON.stringify(labels)}`);
  for (const [text, x] of labels) assert.ok(x >= 0, `the label ${text} is cut off at ${x}`);
  assert.equal(await page.locator('#move-list li.worst').count(), worst.length);
  await page.screenshot({path: path.join(artefactDir, 'play_game.png'), fullPage: true});

  // A second tab sees the same game; every space names itself on hover.
  const tab = await context.newPage();
  await tab.goto(display.url);
  await waitFor(tab, (n) => Number(document.getElementById('controls').dataset.moveNr) === n,
                maxMoveNr - 1, 'the second tab');
  assert.deepEqual(await tab.$$eval('#move-list li', (nodes) => nodes.map((n) => n.textContent)),
                   await page.$$eval('#move-list li', (nodes) => nodes.map((n) => n.textContent)));
  const names = await tab.$$eval('#board g.cell', (nodes) => nodes.map((n) => [
    Number(n.dataset.x), Number(n.dataset.y), n.querySelector('title').textContent]));
  assert.equal(names.length, 13, 'the spaces of the 5x3 board');
  for (const [x, y, name] of names) {
    assert.equal(name, String.fromCharCode(65 + x) + String(3 - y), `the name of ${x},${y}`);
  }
  await tab.close();

  // The settings are sent as the game's commands and reported back: all
  // three as chosen, though the answer to the first redraws the controls.
  await page.fill('#level', '1500');
  await page.selectOption('#players', '2');
  await page.selectOption('#color', 'b');
  await page.click('#apply');
  await waitForMessage(page, 'The level is now 1500.');
  await waitForMessage(page, 'Human players: 2.');
  await waitForMessage(page, 'You play Black.');
  // A colour drawn for each game stays chosen: the next Set keeps it.
  await page.selectOption('#color', 'r');
  await page.click('#apply');
  await waitForMessage(page, 'Your colour will be drawn for each new game.');
  await waitFor(page, () => document.getElementById('color').value === 'r', null,
                'the random colour shown as chosen');

  // Step 6. A narrow screen keeps the board readable: it fills the width.
  await page.setViewportSize({width: 360, height: 740});
  const box = await page.locator('#board').boundingBox();
  assert.ok(box.width > 300 && box.width <= 360, `board width on a phone: ${box.width}`);
  await page.screenshot({path: path.join(artefactDir, 'play_game_narrow.png'), fullPage: true});

  // Step 7. A new game, then the saved one loaded again: the page steps
  // through it once and lists every half-move.
  await page.click('#new');
  await waitFor(page, () => document.getElementById('controls').dataset.maxMoveNr === '0', null,
                'the new game');
  await page.fill('#save-name', 'played-in-browser');
  await page.click('#load');
  await waitForMessage(page, 'The game played-in-browser was loaded.');
  await waitFor(page, (n) => {
    const d = document.getElementById('controls').dataset;
    const items = [...document.querySelectorAll('#move-list li')].slice(1);
    return d.analysis === 'idle' && d.waiting === '1' && Number(d.moveNr) === n &&
           items.length === n && items.every((li) => !li.textContent.includes('…'));
  }, maxMoveNr, 'the loaded game in the list');
  const reloaded = await page.$$eval('#move-list li', (nodes) => nodes.map((n) => n.textContent));
  assert.deepEqual(reloaded.map((t) => t.replace(/\s+−.*$/, '')),
                   listed.map((t) => t.replace(/\s+−.*$/, '')), 'the same half-moves');
  assert.deepEqual(errors, [], 'script errors on the page');

  // Step 8. Closing the display ends the game with the quit command.
  const code = await stopChild(display.child);
  assert.equal(code, 0, 'the display stops cleanly');
  assert.match(display.stderr(), /the game program ended \(exit status 0\)/);
  state.display = null;

  // Step 9. A game program that ends by itself is shown as ended.
  const failing = await startPlaying(workDir, ['-level=x']);
  state.display = failing;
  const second = await context.newPage();
  await second.goto(failing.url);
  await waitForControls(second, () => document.getElementById('controls').dataset.child === 'ended',
                        'the end of the failing game');
  assert.match(await second.locator('#play-status').textContent(),
               /^The game program ended \(exit status 1\)/);
  assert.ok((await messages(second)).some((m) => m.includes('"level"')),
            "the game's own complaint is shown");
}

runBrowserTest('play game test', 'tessaly-play-', TEST_TIMEOUT_MS, run);

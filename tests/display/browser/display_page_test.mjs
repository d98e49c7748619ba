// Plays a few half-moves into tessaly-display as a fake game and checks, in
// headless Chromium, that the board page shows them: stacks, owners,
// heights, life marks, highlighted moves, the status line, live updates in
// two tabs, a larger board on a later connection. Keeps a screenshot.
//
// Usage: node display_page_test.mjs <tessaly-display> <screenshot-dir>

import assert from 'node:assert/strict';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

import {EMPTY, WAIT_MS, expectBoard, expectLabelsOnSlants, isSpace, launchBrowser, lifeMarks,
        marked, newBoard, shownLegend, startDisplay, statusOf, stopChild, waitForConnected,
        waitForStatus} from './helpers.mjs';

const [displayBinary, artefactDir] = process.argv.slice(2);
if (!displayBinary || !artefactDir) {
  console.error('usage: node display_page_test.mjs <tessaly-display> <screenshot-dir>');
  process.exit(2);
}
const TEST_TIMEOUT_MS = 90000;

// ---- The board the fake game plays, kept the way the display must keep it.

const X_DIM = 11, Y_DIM = 5;
// A position some way into the movement phase: life stones on C5, F3 and
// I1, a few stacks, a few emptied spaces.
function midGameBoard() {
  const cells = newBoard(X_DIM, Y_DIM);
  for (let y = 0; y < Y_DIM; y++) {
    for (let x = 0; x < X_DIM; x++) {
      if (!isSpace(X_DIM, Y_DIM, x, y)) continue;
      cells[`${x},${y}`] = {h: 1, o: (x + 2 * y) % 2, l: 0};
    }
  }
  const set = (x, y, h, o, l) => { cells[`${x},${y}`] = {h, o, l}; };
  set(2, 0, 1, 2, 1);  // C5: life stone
  set(5, 2, 1, 2, 1);  // F3
  set(8, 4, 1, 2, 1);  // I1
  set(0, 2, 2, 0, 0);  // A3: white 2
  set(2, 2, 1, 1, 1);  // C3: black 1 holding a life stone
  set(6, 1, 2, 1, 0);  // G4: black 2
  set(9, 1, 3, 0, 1);  // J4: white 3 with a life stone
  set(4, 3, 0, EMPTY, 0);
  set(1, 2, 0, EMPTY, 0);
  set(7, 0, 0, EMPTY, 0);
  set(10, 0, 1, 1, 0);  // K5, removed by the stack move below
  return cells;
}

// Every cell of the dimensions, off-board ones included, as a jump sends it.
function fullUpdateLines(cells, xDim, yDim) {
  const lines = [];
  for (let y = 0; y < yDim; y++) {
    for (let x = 0; x < xDim; x++) {
      const c = cells[`${x},${y}`];
      lines.push(`S ${x} ${y} ${c.h} ${c.o} ${c.l}`);
    }
  }
  return lines;
}

// ---- Helpers.

function connectGame(port) {
  return new Promise((resolve, reject) => {
    const socket = net.connect({host: '127.0.0.1', port}, () => resolve(socket));
    socket.on('error', reject);
  });
}

const send = (socket, lines) =>
    new Promise((resolve) => socket.write(lines.map((l) => l + '\n').join(''), resolve));

function rawGet(port, target, host = `127.0.0.1:${port}`) {
  return new Promise((resolve, reject) => {
    const socket = net.connect({host: '127.0.0.1', port}, () => {
      socket.write(`GET ${target} HTTP/1.1\r\nHost: ${host}\r\nConnection: close\r\n\r\n`);
    });
    let reply = '';
    socket.setTimeout(WAIT_MS, () => socket.destroy(new Error('no answer for ' + target)));
    socket.on('data', (d) => { reply += d; });
    socket.on('end', () => resolve(reply));
    socket.on('error', reject);
  });
}

// ---- The test.

async function run() {
  fs.mkdirSync(artefactDir, {recursive: true});
  const display = await startDisplay(displayBinary, '11x5');
  const base = `http://127.0.0.1:${display.httpPort}/`;
  let browser;
  try {
    // Only the built-in assets are served; no path reaches the disk.
    assert.match(await rawGet(display.httpPort, '/display.js'), /^HTTP\/1\.1 200/);
    // A host name that is not this server's (a rebound name) gets nothing.
    for (const host of ['evil.example', `evil.example:${display.httpPort}`, '127.0.0.1:1',
                        `127.0.0.1:${display.httpPort}\r\nHost: evil.example`]) {
      assert.match(await rawGet(display.httpPort, '/state', host), /^HTTP\/1\.1 403/, host);
    }
    for (const target of ['/../../../../etc/passwd', '/%2e%2e/%2e%2e/etc/passwd',
                          '/etc/passwd', '/display.js/../../CMakeLists.txt']) {
      assert.match(await rawGet(display.httpPort, target), /^HTTP\/1\.1 404/, target);
    }

    browser = await launchBrowser();
    const context = await browser.newContext({viewport: {width: 1000, height: 720}});
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(base);
    await page.waitForFunction(() => document.querySelectorAll('#board g.cell').length > 0,
                               null, {timeout: WAIT_MS});
    assert.equal(await page.locator('#connection').getAttribute('data-connected'), 'false');
    await expectBoard(page, newBoard(X_DIM, Y_DIM), X_DIM, Y_DIM);
    await expectLabelsOnSlants(page, X_DIM, Y_DIM);
    // Watching, the board has the whole width and the legend names only
    // what the board shows.
    assert.deepEqual(await shownLegend(page), ['White', 'Black', 'Life stones',
                                               'Holds a life stone', 'Last move', 'Next move']);
    const frame = await page.locator('.board-frame').boundingBox();
    const layout = await page.locator('.layout').boundingBox();
    assert.ok(frame.width > 0.95 * layout.width, `board ${frame.width} of ${layout.width}`);

    // Step 1. The first update of a run and two placements.
    const game = await connectGame(display.gamePort);
    await waitForConnected(page, true);
    const cells = newBoard(X_DIM, Y_DIM);
    await send(game, ['C', 'L -1 -1 -1 -1', 'N -1 -1 -1 -1', 'TMove (0/0) WHITE is moving', 'D']);
    await waitForStatus(page, 'Move (0/0) WHITE is moving');
    await send(game, ['L -1 -1 2 0', 'N -1 -1 -1 -1', 'S 2 0 1 2 1',
                      'TMove (1/1) BLACK is moving', 'D']);
    cells['2,0'] = {h: 1, o: 2, l: 1};
    await waitForStatus(page, 'Move (1/1) BLACK is moving');
    let shown = await expectBoard(page, cells, X_DIM, Y_DIM);
    assert.deepEqual(marked(shown, 'last'), ['2,0:to']);
    assert.deepEqual(marked(shown, 'next'), []);

    // Bad lines in between are ignored and the game goes on.
    await send(game, ['Z 1 2 3', 'S 20 0 1 0 0', 'x'.repeat(300), 'M 4 4 6 4',
                      'L -1 -1 5 2', 'N -1 -1 -1 -1', 'S 5 2 1 2 1',
                      'TMove (2/2) WHITE is moving', 'D']);
    cells['5,2'] = {h: 1, o: 2, l: 1};
    await waitForStatus(page, 'Move (2/2) WHITE is moving');
    await expectBoard(page, cells, X_DIM, Y_DIM);

    // Step 2. A jump to a later position sends every cell.
    const second = await context.newPage();
    await second.goto(base);
    const mid = midGameBoard();
    await send(game, ['L 9 1 9 4', 'N 0 2 2 2', ...fullUpdateLines(mid, X_DIM, Y_DIM),
                      'TMove (40/42) WHITE is moving', 'D']);
    await waitForStatus(page, 'Move (40/42) WHITE is moving');
    shown = await expectBoard(page, mid, X_DIM, Y_DIM);
    assert.deepEqual(marked(shown, 'next'), ['0,2:from', '2,2:to']);

    // Step 3. A stack move, A3-C3 with height 2, that cuts off K5. Until
    // D the page keeps the previous board.
    await send(game, ['L 0 2 2 2', 'N 6 1 6 3', 'M 0 2 2 2', 'S 0 2 0 3 0', 'S 10 0 0 3 0',
                      'TMove (41/42) BLACK is moving']);
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(await statusOf(page), 'Move (40/42) WHITE is moving');
    await send(game, ['D']);
    mid['2,2'] = {h: 3, o: 0, l: 1};
    mid['0,2'] = {h: 0, o: EMPTY, l: 0};
    mid['10,0'] = {h: 0, o: EMPTY, l: 0};
    for (const tab of [page, second]) {
      await waitForStatus(tab, 'Move (41/42) BLACK is moving');
      shown = await expectBoard(tab, mid, X_DIM, Y_DIM);
      assert.deepEqual(marked(shown, 'last'), ['0,2:from', '2,2:to']);
      assert.deepEqual(marked(shown, 'next'), ['6,1:from', '6,3:to']);
      assert.deepEqual(await tab.$$eval('#board [data-arrow]',
                                        (n) => n.map((e) => `${e.dataset.arrow} ${e.dataset.move}`)
                                                    .sort()),
                       ['last 0 2 2 2', 'next 6 1 6 3']);
    }
    assert.deepEqual(await lifeMarks(page), ['2,2', '9,1']);
    await page.screenshot({path: path.join(artefactDir, 'display_board.png'), fullPage: true});

    // Step 4. Q ends the connection; the page keeps the board and says so.
    await send(game, ['Q']);
    game.end();
    await waitForConnected(page, false);
    assert.equal(await statusOf(page), 'Move (41/42) BLACK is moving');

    // Step 5. The next game plays on the largest board, which the display
    // takes from the cells it is sent.
    const big = newBoard(15, 9);
    big['7,4'] = {h: 1, o: 2, l: 1};
    big['14,0'] = {h: 1, o: 0, l: 0};
    big['0,8'] = {h: 1, o: 1, l: 0};
    const next = await connectGame(display.gamePort);
    await send(next, ['C', 'L -1 -1 -1 -1', 'N -1 -1 -1 -1', ...fullUpdateLines(big, 15, 9),
                      'TMove (0/0) WHITE is moving', 'D']);
    await waitForStatus(page, 'Move (0/0) WHITE is moving');
    await expectBoard(page, big, 15, 9);
    await expectLabelsOnSlants(page, 15, 9);
    await page.screenshot({path: path.join(artefactDir, 'display_board_15x9.png'),
                           fullPage: true});
    next.end();

    assert.deepEqual(errors, [], 'script errors on the page');
    assert.equal(display.child.exitCode, null, 'display still running');
  } finally {
    if (browser) await browser.close();
    const code = await stopChild(display.child);
    assert.equal(code, 0, 'display stops cleanly on SIGTERM');
    process.stderr.write(display.stderr());
  }
}

const watchdog = setTimeout(() => {
  console.error('display page test: timed out');
  process.exit(1);
}, TEST_TIMEOUT_MS);
run().then(() => {
  clearTimeout(watchdog);
  console.log('display page test: all checks passed');
}, (error) => {
  clearTimeout(watchdog);
  console.error('display page test failed:', error);
  process.exit(1);
});

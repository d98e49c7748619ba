// Plays the real game into tessaly-display and checks, in headless Chromium,
// that the board page follows it: two humans type placements, step back and
// forward through the history and quit; a second game from a random start
// plays stack moves. Every expected board comes from the rules of Kolvar
// applied to the typed moves. Keeps screenshots.
//
// Usage: node real_game_test.mjs <tessaly-display> <tessaly> <screenshot-dir>

import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {BLACK, EMPTY, LIFE, WAIT_MS, WHITE, boardVersion, expectBoard, expectLabelsOnSlants,
        isSpace, killOnExit, launchBrowser, lifeMarks, marked, newBoard, startDisplay, statusOf,
        stopChild, waitForConnected, waitForStatus, waitForVersionAbove} from './helpers.mjs';

const [displayBinary, gameBinary, artefactDir] = process.argv.slice(2);
if (!displayBinary || !gameBinary || !artefactDir) {
  console.error('usage: node real_game_test.mjs <tessaly-display> <tessaly> <screenshot-dir>');
  process.exit(2);
}
const TEST_TIMEOUT_MS = 100000;
const X_DIM = 11, Y_DIM = 5;
const NUM_LIFE_STONES = 3;
const SEED = 4711;
// The six neighbours in direction order: right, lower right, lower left,
// left, upper left, upper right.
const STEPS = [[1, 0], [0, 1], [-1, 1], [-1, 0], [0, -1], [1, -1]];

// ---- The rules, as far as the test plays them.

const copy = (cells) => JSON.parse(JSON.stringify(cells));
const cellAt = (cells, x, y) => cells[`${x},${y}`];
const square = (x, y) => String.fromCharCode(65 + x) + String(Y_DIM - y);
const status = (moveNr, maxMoveNr, player) =>
    `Move (${moveNr}/${maxMoveNr}) ${player === WHITE ? 'WHITE' : 'BLACK'} is moving`;

// Placement k (from 1): the first ones are life stones, then each side
// places its own colour; White places the odd-numbered ones.
function place(cells, k, x, y) {
  const next = copy(cells);
  next[`${x},${y}`] = k <= NUM_LIFE_STONES ? {h: 1, o: LIFE, l: 1}
                                           : {h: 1, o: k % 2 === 1 ? WHITE : BLACK, l: 0};
  return next;
}

const occupied = (cells, x, y) => isSpace(X_DIM, Y_DIM, x, y) && cellAt(cells, x, y).h > 0;

// A stack can move when a neighbouring space is empty or off the board.
const isFree = (cells, x, y) => STEPS.some(([dx, dy]) => !occupied(cells, x + dx, y + dy));

// The stack moves of the side to move, in scan order.
function stackMoves(cells, player) {
  const moves = [];
  for (let y = 0; y < Y_DIM; y++) {
    for (let x = 0; x < X_DIM; x++) {
      const c = cellAt(cells, x, y);
      if (!isSpace(X_DIM, Y_DIM, x, y) || c.o !== player || !isFree(cells, x, y)) continue;
      for (const [dx, dy] of STEPS) {
        const tx = x + c.h * dx, ty = y + c.h * dy;
        if (occupied(cells, tx, ty)) moves.push({x, y, tx, ty});
      }
    }
  }
  return moves;
}

// The whole stack lands on the target, which takes the mover's owner and
// keeps a life stone of either; then every group of stacks that no longer
// holds a life stone is removed.
function moveStack(cells, m) {
  const next = copy(cells);
  const from = cellAt(next, m.x, m.y), to = cellAt(next, m.tx, m.ty);
  next[`${m.tx},${m.ty}`] = {h: from.h + to.h, o: from.o, l: from.l | to.l};
  next[`${m.x},${m.y}`] = {h: 0, o: EMPTY, l: 0};
  const seen = new Set();
  for (let y = 0; y < Y_DIM; y++) {
    for (let x = 0; x < X_DIM; x++) {
      if (!occupied(next, x, y) || seen.has(`${x},${y}`)) continue;
      const group = [`${x},${y}`];
      seen.add(group[0]);
      for (let i = 0; i < group.length; i++) {
        const [gx, gy] = group[i].split(',').map(Number);
        for (const [dx, dy] of STEPS) {
          const key = `${gx + dx},${gy + dy}`;
          if (occupied(next, gx + dx, gy + dy) && !seen.has(key)) {
            seen.add(key);
            group.push(key);
          }
        }
      }
      if (!group.some((key) => next[key].l)) {
        for (const key of group) next[key] = {h: 0, o: EMPTY, l: 0};
      }
    }
  }
  return next;
}

// The most telling move available: a stack higher than one, then a landing
// on a life stone, then on a higher stack, else the first in scan order.
function chooseMove(cells, player) {
  const moves = stackMoves(cells, player);
  assert.ok(moves.length > 0, 'the side to move has a stack move');
  const score = (m) => 4 * (cellAt(cells, m.x, m.y).h > 1) +
                       2 * cellAt(cells, m.tx, m.ty).l + (cellAt(cells, m.tx, m.ty).h > 1);
  return moves.reduce((best, m) => (score(m) > score(best) ? m : best));
}

// ---- The game program, fed through a pipe.

function startGame(dir, config) {
  fs.mkdirSync(dir, {recursive: true});
  fs.writeFileSync(path.join(dir, 'tessaly.cfg'), config.map((l) => l + '\n').join(''));
  // The game runs in its own directory, so a relative path must be resolved first.
  const child = spawn(path.resolve(gameBinary), [], {cwd: dir, stdio: ['pipe', 'pipe', 'pipe']});
  killOnExit(child);
  const game = {child, out: '', err: ''};
  child.stdout.on('data', (d) => { game.out += d; });
  child.stderr.on('data', (d) => { game.err += d; });
  // A game that cannot start, or has gone, is reported by the checks.
  child.on('error', (e) => { game.err += `\n${e}`; });
  child.stdin.on('error', (e) => { game.err += `\n${e}`; });
  game.exited = new Promise((resolve) => child.on('close', (code) => resolve(code)));
  return game;
}

// Types one line and waits for the display's next update to reach the page.
async function type(page, game, line) {
  const version = await boardVersion(page);
  game.child.stdin.write(line + '\n');
  await waitForVersionAbove(page, version);
}

async function quitGame(page, game) {
  game.child.stdin.write('quit\n');
  await waitForConnected(page, false);
  assert.equal(await page.locator('#connection').textContent(), 'Waiting for the game');
  let timer;
  const hung = new Promise((resolve) => { timer = setTimeout(() => resolve('hung'), WAIT_MS); });
  const code = await Promise.race([game.exited, hung]);
  clearTimeout(timer);
  assert.equal(code, 0, `the game ends with status 0 after quit: ${game.err}`);
  assert.match(game.out, /See you :-\)/);
}

async function expectHighlights(page, cells, last, next, what) {
  const shown = await expectBoard(page, cells, X_DIM, Y_DIM, what);
  assert.deepEqual(marked(shown, 'last'), last, `last move ${what}`);
  assert.deepEqual(marked(shown, 'next'), next, `next move ${what}`);
}

const moveMarks = (m) => [`${m.x},${m.y}:from`, `${m.tx},${m.ty}:to`].sort();

// ---- The test.

async function run(workDir, games) {
  fs.mkdirSync(artefactDir, {recursive: true});
  const display = await startDisplay(displayBinary, `${X_DIM}x${Y_DIM}`);
  games.display = display;
  const config = ['NUM_HUMAN_PLAYERS 2', 'GUI 1', `GUI_PORT ${display.gamePort}`,
                  `RANDOM_SEED ${SEED}`];
  const browser = await launchBrowser();
  games.browser = browser;
  const page = await (await browser.newContext({viewport: {width: 1000, height: 720}})).newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`http://127.0.0.1:${display.httpPort}/`);
  await page.waitForFunction(() => document.querySelectorAll('#board g.cell').length > 0, null,
                             {timeout: WAIT_MS});

  // Step 1. A game with the setup phase: the start position is empty.
  const first = startGame(path.join(workDir, 'setup'), ['SETUP_MODE 0', ...config]);
  games.first = first;
  await waitForConnected(page, true);
  await waitForStatus(page, status(0, 0, WHITE));
  assert.match(first.out, /Connection to GUI successfully established!/);
  const history = [newBoard(X_DIM, Y_DIM)];
  await expectHighlights(page, history[0], [], [], 'at the start');

  // Step 2. Six placements, White first: three life stones, then a black
  // and a white stone and another black one.
  const placements = [[5, 2], [2, 0], [8, 4], [0, 4], [10, 2], [4, 3]];
  for (const [x, y] of placements) {
    const k = history.length;
    await type(page, first, square(x, y).toLowerCase());
    history.push(place(history[k - 1], k, x, y));
    await waitForStatus(page, status(k, k, k % 2 === 1 ? BLACK : WHITE));
    await expectHighlights(page, history[k], [`${x},${y}:to`], [], `after placement ${k}`);
  }
  assert.deepEqual(await lifeMarks(page), [], 'life stones need no ring');

  // A placement on an occupied space is refused; the turn still updates the
  // display, which keeps the board.
  await type(page, first, 'F3');
  assert.equal(await statusOf(page), status(6, 6, WHITE));
  await expectHighlights(page, history[6], ['4,3:to'], [], 'after a refused placement');

  // Step 3. Back two half-moves: the page shows position 4, with the move
  // that follows it in the history; then forward one.
  await type(page, first, '/back 2');
  await waitForStatus(page, status(4, 6, WHITE));
  await expectHighlights(page, history[4], ['0,4:to'], ['10,2:to'], 'after back 2');
  await type(page, first, '/forward 1');
  await waitForStatus(page, status(5, 6, BLACK));
  await expectHighlights(page, history[5], ['10,2:to'], ['4,3:to'], 'after forward 1');
  await expectLabelsOnSlants(page, X_DIM, Y_DIM);
  await page.screenshot({path: path.join(artefactDir, 'real_game_setup.png'), fullPage: true});

  // Step 4. Stop and quit: the game sends Q, and the page keeps the board
  // and says that no game is connected.
  await type(page, first, '/stop');
  await quitGame(page, first);
  assert.equal(await statusOf(page), status(5, 6, BLACK));
  await expectHighlights(page, history[5], ['10,2:to'], ['4,3:to'], 'after quit');
  assert.match(display.stderr(), /the game closed the connection/);

  // Step 5. A game from a random start: every space holds one stone, 23
  // white, 23 black and 3 life stones, and White moves first.
  const second = startGame(path.join(workDir, 'random'), ['SETUP_MODE 1', ...config]);
  games.second = second;
  await waitForConnected(page, true);
  await page.waitForFunction(
      () => [...document.querySelectorAll('#board g.cell')].every((n) => n.dataset.height === '1'),
      null, {timeout: WAIT_MS});
  await waitForStatus(page, status(0, 0, WHITE));
  const start = newBoard(X_DIM, Y_DIM);
  const owners = {white: WHITE, black: BLACK, life: LIFE};
  for (const c of await page.$$eval('#board g.cell', (nodes) => nodes.map((n) => ({
    x: Number(n.dataset.x), y: Number(n.dataset.y), owner: n.dataset.owner,
    l: Number(n.dataset.life)})))) {
    start[`${c.x},${c.y}`] = {h: 1, o: owners[c.owner], l: c.l};
  }
  const count = (o) => Object.values(start).filter((c) => c.h > 0 && c.o === o).length;
  assert.deepEqual([count(WHITE), count(BLACK), count(LIFE)], [23, 23, 3], 'random start');
  assert.ok(Object.values(start).every((c) => c.l === (c.o === LIFE ? 1 : 0)));
  const line = [start];
  await expectHighlights(page, start, [], [], 'at the random start');

  // Step 6. Three stack moves: each stack lands whole on its target, which
  // takes the mover's colour; cut-off groups go.
  const moves = [];
  for (let n = 1; n <= 3; n++) {
    const player = n % 2 === 1 ? WHITE : BLACK;
    const m = chooseMove(line[n - 1], player);
    moves.push(m);
    const text = `${square(m.x, m.y)}-${square(m.tx, m.ty)}`;
    console.log(`stack move ${n}: ${text}`);
    await type(page, second, text);
    line.push(moveStack(line[n - 1], m));
    await waitForStatus(page, status(n, n, 1 - player));
    await expectHighlights(page, line[n], moveMarks(m), [], `after stack move ${n}`);
    const target = cellAt(line[n], m.tx, m.ty);
    if (target.h > 0) {
      assert.equal(target.h, cellAt(line[n - 1], m.x, m.y).h + cellAt(line[n - 1], m.tx, m.ty).h);
      assert.equal(target.o, player);
    }
  }
  const rings = Object.keys(line[3]).filter((k) => line[3][k].l && line[3][k].o !== LIFE);
  assert.deepEqual(await lifeMarks(page), rings.sort(), 'stacks holding a life stone');
  // The start is fixed by the seed; the moves chosen from it must still
  // merge stacks that are already merged.
  assert.ok(Object.values(line[3]).some((c) => c.h > 2),
            `the moves chosen from the start of seed ${SEED} build a stack of three or more`);
  await page.screenshot({path: path.join(artefactDir, 'real_game_stacks.png'), fullPage: true});

  // Step 7. Back one: the whole board is sent again, and the move just
  // taken back is the next one.
  await type(page, second, '/back 1');
  await waitForStatus(page, status(2, 3, WHITE));
  await expectHighlights(page, line[2], moveMarks(moves[1]), moveMarks(moves[2]),
                         'after back 1');
  await type(page, second, '/stop');
  await quitGame(page, second);

  assert.deepEqual(errors, [], 'script errors on the page');
  assert.equal(display.child.exitCode, null, 'display still running');
}

const workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessaly-real-game-'));
const games = {};
async function cleanUp() {
  for (const game of [games.first, games.second]) {
    if (game && game.child.exitCode === null) await stopChild(game.child);
  }
  if (games.browser) await games.browser.close();
  let code = 0;
  if (games.display) {
    code = await stopChild(games.display.child);
    process.stderr.write(games.display.stderr());
  }
  fs.rmSync(workDir, {recursive: true, force: true});
  assert.equal(code, 0, 'display stops cleanly on SIGTERM');
}

const watchdog = setTimeout(async () => {
  console.error('real game test: timed out');
  await cleanUp().catch(() => {});
  process.exit(1);
}, TEST_TIMEOUT_MS);
run(workDir, games).then(cleanUp).then(() => {
  clearTimeout(watchdog);
  console.log('real game test: all checks passed');
}, async (error) => {
  clearTimeout(watchdog);
  console.error('real game test failed:', error);
  for (const game of [games.first, games.second]) {
    if (game) console.error(`game output:\n${game.out.slice(-3000)}\n${game.err}`);
  }
  await cleanUp().catch(() => {});
  process.exit(1);
});

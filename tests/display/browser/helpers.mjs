// What the browser tests of tessaly-display share: the board shape, starting
// and stopping the display, the browser, and reading the board page.

import assert from 'node:assert/strict';
import {spawn, execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {chromium} from 'playwright-core';

export const WAIT_MS = 10000;
export const WHITE = 0, BLACK = 1, LIFE = 2, EMPTY = 3;
export const OWNER_NAMES = ['white', 'black', 'life', 'empty'];

// The hexagon inside the xDim x yDim parallelogram: both corner triangles of
// c = (yDim - 1) / 2 rows are cut off.
export const isSpace = (xDim, yDim, x, y) => {
  const c = Math.floor((yDim - 1) / 2);
  return x >= 0 && x < xDim && y >= 0 && y < yDim && x + y >= c &&
         (xDim - 1 - x) + (yDim - 1 - y) >= c;
};

// Every cell of the dimensions, keyed "x,y", empty.
export function newBoard(xDim, yDim) {
  const cells = {};
  for (let y = 0; y < yDim; y++) {
    for (let x = 0; x < xDim; x++) cells[`${x},${y}`] = {h: 0, o: EMPTY, l: 0};
  }
  return cells;
}

// However the test ends, no child it started outlives it.
export function killOnExit(child) {
  process.on('exit', () => {
    if (child.pid !== undefined && child.exitCode === null && child.signalCode === null) {
      child.kill('SIGKILL');
    }
  });
}

// Starts the display on free ports; resolves once it has printed both.
export function startDisplay(binary, board) {
  const child = spawn(binary, ['--game-port=0', '--http-port=0', `--board=${board}`],
                      {stdio: ['ignore', 'pipe', 'pipe']});
  killOnExit(child);
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('display did not start: ' + out)), WAIT_MS);
    child.on('error', (e) => reject(new Error(`display did not start: ${e}`)));
    child.on('exit', (code) => reject(new Error(`display exited early (${code}): ${stderr}`)));
    child.stdout.on('data', (d) => {
      out += d;
      const page = out.match(/board page at http:\/\/127\.0\.0\.1:(\d+)\//);
      const game = out.match(/waiting for the game on 127\.0\.0\.1:(\d+)/);
      if (page && game) {
        clearTimeout(timer);
        resolve({child, httpPort: Number(page[1]), gamePort: Number(game[1]),
                 stderr: () => stderr});
      }
    });
  });
}

// Sends SIGTERM, waits for the exit and kills the child if it hangs.
// Resolves with the exit code, or 'hung'.
export async function stopChild(child) {
  if (child.pid === undefined) return 'not started';
  if (child.exitCode !== null || child.signalCode !== null) return child.exitCode;
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  child.kill('SIGTERM');
  let timer;
  const hung = new Promise((resolve) => { timer = setTimeout(() => resolve('hung'), WAIT_MS); });
  const code = await Promise.race([exited, hung]);
  clearTimeout(timer);
  if (code === 'hung') child.kill('SIGKILL');
  return code;
}

function findChromium() {
  if (process.env.TESSALY_CHROMIUM) return process.env.TESSALY_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* try the next name */ }
  }
  throw new Error('no chromium on PATH (set TESSALY_CHROMIUM)');
}

export function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update',
           '--disable-sync'],
  });
}

export const statusOf = (page) => page.locator('#status').textContent();

export async function waitForStatus(page, text) {
  await page.waitForFunction((t) => document.getElementById('status').textContent === t, text,
                             {timeout: WAIT_MS});
}

export const boardVersion = async (page) => Number(await page.getAttribute('#board',
                                                                           'data-version'));

export async function waitForVersionAbove(page, version) {
  await page.waitForFunction(
      (v) => Number(document.getElementById('board').dataset.version) > v, version,
      {timeout: WAIT_MS});
}

export async function waitForConnected(page, flag) {
  await page.waitForFunction(
      (f) => document.getElementById('connection').dataset.connected === f, String(flag),
      {timeout: WAIT_MS});
}

// What the page shows of every cell.
export function readCells(page) {
  return page.$$eval('#board g.cell', (nodes) => nodes.map((n) => ({
    x: Number(n.dataset.x), y: Number(n.dataset.y), h: Number(n.dataset.height),
    owner: n.dataset.owner, l: Number(n.dataset.life), last: n.dataset.last,
    next: n.dataset.next,
  })));
}

// The page must show exactly the spaces of the board, each as in cells.
export async function expectBoard(page, cells, xDim, yDim, what = '') {
  const shown = await readCells(page);
  const spaces = Object.keys(cells).filter((k) => {
    const [x, y] = k.split(',').map(Number);
    return isSpace(xDim, yDim, x, y);
  });
  assert.equal(shown.length, spaces.length, `number of spaces drawn ${what}`);
  for (const cell of shown) {
    const want = cells[`${cell.x},${cell.y}`];
    assert.ok(want && isSpace(xDim, yDim, cell.x, cell.y), `cell ${cell.x},${cell.y} drawn`);
    assert.deepEqual({h: cell.h, owner: cell.owner, l: cell.l},
                     {h: want.h, owner: OWNER_NAMES[want.o], l: want.l},
                     `cell ${cell.x},${cell.y} ${what}`);
  }
  assert.equal(await page.getAttribute('#board', 'data-xdim'), String(xDim));
  assert.equal(await page.getAttribute('#board', 'data-ydim'), String(yDim));
  return shown;
}

// Cells with a role in the highlighted moves: "x,y:role".
export const marked = (shown, key) =>
    shown.filter((c) => c[key]).map((c) => `${c.x},${c.y}:${c[key]}`).sort();

// The stacks drawn with a ring for a life stone they hold: "x,y".
export const lifeMarks = (page) => page.$$eval('#board g.cell', (nodes) => nodes
    .filter((n) => n.querySelector('.life-mark')).map((n) => `${n.dataset.x},${n.dataset.y}`)
    .sort());

// The letters and numbers must read along the slanted columns as the console
// names the spaces: column x's letter one step past the column's last
// space, where the column would continue, row y's number just left of the
// row's first space, and no label on a space.
export async function expectLabelsOnSlants(page, xDim, yDim) {
  const geometry = await page.evaluate(() => {
    const middle = (node) => {
      const r = node.getBoundingClientRect();
      return {x: r.x + r.width / 2, y: r.y + r.height / 2, left: r.left, right: r.right,
              top: r.top, bottom: r.bottom};
    };
    return {
      cells: [...document.querySelectorAll('#board g.cell')].map((n) => ({
        cx: Number(n.dataset.x), cy: Number(n.dataset.y), ...middle(n.querySelector('.space')),
      })),
      columns: [...document.querySelectorAll('.column-label')].map(
          (n) => ({text: n.textContent, ...middle(n)})),
      rows: [...document.querySelectorAll('.row-label')].map(
          (n) => ({text: n.textContent, ...middle(n)})),
    };
  });
  const at = (x, y) => geometry.cells.find((c) => c.cx === x && c.cy === y);
  const near = (a, b, tolerance, what) =>
      assert.ok(Math.abs(a - b) <= tolerance, `${what}: ${a.toFixed(1)} vs ${b.toFixed(1)}`);

  assert.deepEqual(geometry.columns.map((l) => l.text),
                   [...Array(xDim)].map((_, x) => String.fromCharCode(65 + x)));
  assert.deepEqual(geometry.rows.map((l) => l.text),
                   [...Array(yDim)].map((_, y) => String(yDim - y)));

  // One step down a column and one step along a row, measured on the page.
  const middleRow = Math.floor(yDim / 2);
  const columnStep = {x: at(1, middleRow + 1).x - at(1, middleRow).x,
                      y: at(1, middleRow + 1).y - at(1, middleRow).y};
  const rowStep = at(1, middleRow).x - at(0, middleRow).x;
  const tolerance = 0.1 * rowStep;
  geometry.columns.forEach((label, x) => {
    const spaces = geometry.cells.filter((c) => c.cx === x);
    const lowest = spaces.reduce((a, b) => (b.cy > a.cy ? b : a));
    near(label.x, lowest.x + columnStep.x, tolerance, `letter ${label.text} across`);
    near(label.y, lowest.y + columnStep.y, tolerance, `letter ${label.text} down`);
  });
  geometry.rows.forEach((label, y) => {
    const first = geometry.cells.filter((c) => c.cy === y)
                      .reduce((a, b) => (b.cx < a.cx ? b : a));
    near(label.y, first.y, tolerance, `number ${label.text} down`);
    assert.ok(label.x < first.x - rowStep / 2 && label.x > first.x - rowStep,
              `number ${label.text} left of (${first.cx}, ${y}): ${label.x.toFixed(1)} vs ` +
              `${first.x}`);
  });
  for (const label of [...geometry.columns, ...geometry.rows]) {
    for (const c of geometry.cells) {
      const overlaps = label.left < c.right && label.right > c.left && label.top < c.bottom &&
                       label.bottom > c.top;
      assert.ok(!overlaps, `label ${label.text} lies on the space ${c.cx},${c.cy}`);
    }
  }
}

// The legend's entries the page shows (not those it hides).
export const shownLegend = (page) => page.$$eval('.legend li', (nodes) => nodes
    .filter((n) => n.getClientRects().length > 0).map((n) => n.textContent));

// Starts tessaly-display --play in dir, passing gameOptions on to the game;
// resolves with its page address and token.
export function startPlayingDisplay(binary, dir, gameOptions = []) {
  const args = ['--play', '--game-port=0', '--http-port=0'];
  if (gameOptions.length) args.push('--', ...gameOptions);
  const child = spawn(binary, args, {cwd: dir, stdio: ['ignore', 'pipe', 'pipe']});
  killOnExit(child);
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('display did not start: ' + out)), WAIT_MS);
    child.on('exit', (code) => reject(new Error(`display exited early (${code}): ${stderr}`)));
    child.stdout.on('data', (d) => {
      out += d;
      const page = out.match(/board page at (http:\/\/127\.0\.0\.1:(\d+)\/\?token=([0-9a-f]+))/);
      if (page) {
        clearTimeout(timer);
        resolve({child, url: page[1], port: Number(page[2]), token: page[3],
                 stderr: () => stderr});
      }
    });
  });
}

// Runs a browser test: run(workDir, state) in a folder of its own, with a
// watchdog; state.browser and state.display, if set, are closed and stopped
// whatever the outcome, and the folder is removed.
export function runBrowserTest(name, folderPrefix, timeoutMs, run) {
  const workDir = fs.mkdtempSync(path.join(os.tmpdir(), folderPrefix));
  const state = {};
  async function cleanUp() {
    if (state.browser) await state.browser.close();
    if (state.display) {
      await stopChild(state.display.child);
      process.stderr.write(state.display.stderr());
    }
    fs.rmSync(workDir, {recursive: true, force: true});
  }
  const watchdog = setTimeout(async () => {
    console.error(`${name}: timed out`);
    await cleanUp().catch(() => {});
    process.exit(1);
  }, timeoutMs);
  run(workDir, state).then(cleanUp).then(() => {
    clearTimeout(watchdog);
    console.log(`${name}: all checks passed`);
  }, async (error) => {
    clearTimeout(watchdog);
    console.error(`${name} failed:`, error);
    await cleanUp().catch(() => {});
    process.exit(1);
  });
}

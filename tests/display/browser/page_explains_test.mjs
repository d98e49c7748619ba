// The playing page explains the game to a newcomer, in headless Chromium
// through tessaly-display --play: what the setup places, whose move it is,
// why a click is refused (each reason checked against the board drawn),
// which stacks a half-move cut off, the score beside the board, a hint
// asked in the setup, Stop while the computer thinks, the named levels,
// and the board on a 360 px screen. Keeps screenshots at both widths.
//
// Usage: node page_explains_test.mjs <tessaly-display> <screenshot-dir>

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {WAIT_MS, isSpace, launchBrowser, runBrowserTest, startPlayingDisplay, stopChild} from './helpers.mjs';

const [displayBinary, artefactDir] = process.argv.slice(2);
if (!displayBinary || !artefactDir) {
  console.error('usage: node page_explains_test.mjs <tessaly-display> <screenshot-dir>');
  process.exit(2);
}
const TEST_TIMEOUT_MS = 170000;
const MAX_TURNS = 120;
const X_DIM = 5, Y_DIM = 3;
const CONFIG = ['BOARD_X_DIM 5', 'BOARD_Y_DIM 3', 'NUM_LIFE_STONES 1', 'COMPUTER_LEVEL 1200',
                'RANDOM_SEED 7'];
const NEIGHBOURS = [[1, 0], [-1, 0], [0, 1], [0, -1], [1, -1], [-1, 1]];

const pageErrors = [];
const controls = (page) => page.evaluate(() => ({...document.getElementById('controls').dataset}));

async function waitFor(page, test, arg, what, timeout = WAIT_MS) {
  await page.waitForFunction(test, arg, {timeout}).catch(async (e) => {
    throw new Error(`waiting for ${what}: ${JSON.stringify(await controls(page))}, notice ` +
                    `"${await page.locator('#notice').textContent()}", script errors ` +
                    `${JSON.stringify(pageErrors)}: ${e.message}`);
  });
}

const READY = () => {
  const d = document.getElementById('controls').dataset;
  return d.child === 'running' && (d.humanToMove === '1' || d.finished === '1');
};

// The board as drawn: "x,y" -> {h, owner, selectable, target, removed, name}.
const drawnCells = (page) => page.$$eval('#board g.cell', (nodes) => Object.fromEntries(
    nodes.map((n) => [`${n.dataset.x},${n.dataset.y}`, {
      h: Number(n.dataset.height), owner: n.dataset.owner,
      selectable: n.dataset.selectable === '1', target: n.dataset.target === '1',
      removed: n.dataset.removed === '1', mark: n.querySelector('.removed-mark') !== null,
      name: n.querySelector('title').textContent,
    }])));

const cellAt = (page, key) => {
  const [x, y] = key.split(',');
  return page.locator(`#board g.cell[data-x="${x}"][data-y="${y}"]`);
};

async function clickAndReason(page, key) {
  await cellAt(page, key).click();
  return page.evaluate(() => ({reason: document.getElementById('notice').dataset.reason,
                               text: document.getElementById('notice').textContent}));
}

// A stack with no neighbouring space that is empty or off the board.
function enclosed(cells, key) {
  const [x, y] = key.split(',').map(Number);
  return NEIGHBOURS.every(([dx, dy]) => {
    const n = cells[`${x + dx},${y + dy}`];
    return isSpace(X_DIM, Y_DIM, x + dx, y + dy) && n !== undefined && n.h > 0;
  });
}

function expectScore(score, cells, what) {
  const sum = (owner) => Object.values(cells).filter((c) => c.owner === owner)
                             .reduce((a, c) => a + c.h, 0);
  assert.deepEqual([Number(score.white), Number(score.black)], [sum('white'), sum('black')],
                   `the score beside the board ${what}`);
}

// The colours of the picked stack's ring and of its landings' marks.
const markColours = (page) => page.evaluate(() => {
  const target = document.querySelector('#board .target-ring') ||
                 document.querySelector('#board .target-dot');
  return {picked: getComputedStyle(document.querySelector('#board .ring-selected')).stroke,
          landing: target.classList.contains('target-ring') ? getComputedStyle(target).stroke :
                                                              getComputedStyle(target).fill};
});

const readScore = (page) => page.evaluate(() => ({...document.getElementById('score').dataset,
                                                  text: document.getElementById('score')
                                                            .textContent}));

async function run(workDir, state) {
  fs.mkdirSync(artefactDir, {recursive: true});
  fs.writeFileSync(path.join(workDir, 'tessaly.cfg'), CONFIG.map((l) => l + '\n').join(''));
  const display = await startPlayingDisplay(path.resolve(displayBinary), workDir,
                                            ['-level=300']);
  state.display = display;
  const browser = await launchBrowser();
  state.browser = browser;
  const context = await browser.newContext({viewport: {width: 1180, height: 900}});
  const page = await context.newPage();
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  await page.goto(display.url);
  await waitFor(page, READY, null, 'the first placement');

  // Step 1. The setup says what is placed, once, and that there is no hint.
  assert.equal(await page.locator('#status').isVisible(), false, "the game's raw line");
  assert.equal(await page.locator('#play-status').textContent(),
               'Your move. Place a life stone: it belongs to nobody, and a stack lives only ' +
               'while a chain of stacks joins it to a life stone. Click an empty space.');
  await page.click('#hint');
  assert.match(await page.locator('#hint-text').textContent(), /^No hint during the setup/);
  // The game's own refusal stands by the board, not only among the messages.
  await page.click('#undo');
  await waitFor(page, () => document.getElementById('notice').textContent ===
                            'There is nothing to undo!', null, 'the refusal by the board');
  // The level has its name beside the number; a name sets the number.
  assert.equal(await page.inputValue('#level'), '300');
  assert.equal(await page.inputValue('#level-name'), '300');
  assert.match(await page.locator('#level-name option:checked').textContent(), /^Beginner/);
  await page.selectOption('#level-name', '100000');
  assert.equal(await page.inputValue('#level'), '100000');
  await page.fill('#level', '1234');
  assert.equal(await page.inputValue('#level-name'), '', 'a level without a name');
  await page.fill('#level', '300');
  await page.locator('#board g.cell[data-target="1"]').first().click();
  await waitFor(page, () => Number(document.getElementById('controls').dataset.moveNr) >= 2 &&
                            document.getElementById('controls').dataset.humanToMove === '1',
                null, "the computer's first placement");
  assert.equal(await page.locator('#play-status').textContent(),
               'Your move. Place a stone of your colour (White): click an empty space.');
  let cells = await drawnCells(page);
  const life = Object.keys(cells).find((k) => cells[k].owner === 'life');
  assert.equal((await clickAndReason(page, life)).reason, 'occupied');

  // Step 2. Two players on one board: every click of both sides is made
  // here, and each refusal is checked against the board drawn.
  await page.selectOption('#players', '2');
  await page.click('#apply');
  await waitFor(page, () => document.getElementById('players').value === '2' &&
                            document.getElementById('controls').dataset.humanToMove === '1',
                null, 'two players');
  const seen = new Set();
  let removals = 0;
  for (let turn = 0; turn < MAX_TURNS; turn++) {
    await waitFor(page, READY, null, `turn ${turn}`);
    const c = await controls(page);
    if (c.finished === '1') break;
    const moveNr = Number(c.moveNr);
    cells = await drawnCells(page);
    expectScore(await readScore(page), cells, `at half-move ${moveNr}`);
    if (c.mustPass === '1') {
      await page.click('#pass');
    } else if (c.setup === '1') {
      await page.locator('#board g.cell[data-target="1"]').first().click();
    } else {
      const status = await page.locator('#play-status').textContent();
      assert.match(status, /^(White|Black) to move: click one of your stacks/);
      for (const [key, cell] of Object.entries(cells)) {
        let want = null;
        if (cell.h > 0 && cell.owner === 'life') want = 'life';
        else if (cell.h > 0 && cell.owner !== status.split(' ')[0].toLowerCase()) {
          want = 'not-yours';
        } else if (cell.h > 0 && !cell.selectable) {
          want = enclosed(cells, key) ? 'enclosed' : 'no-landing';
        }
        // Each reason once or twice is enough, but every stack that
        // cannot move is checked.
        if (!want || (seen.has(want) && want !== 'enclosed' && want !== 'no-landing')) continue;
        const {reason, text} = await clickAndReason(page, key);
        assert.equal(reason, want, `the click on ${cell.name}: "${text}"`);
        seen.add(want);
      }
      const stacks = page.locator('#board g.cell[data-selectable="1"]');
      await stacks.last().click();
      cells = await drawnCells(page);
      const picked = await page.locator('#board g.cell[data-selected="1"] .ring-selected')
                         .count();
      assert.equal(picked, 1, 'the picked stack is marked');
      const colours = await markColours(page);
      assert.notEqual(colours.picked, colours.landing, JSON.stringify(colours));
      if (!seen.has('no-landing-there')) {
        const away = Object.keys(cells).find((k) => !cells[k].target && !cells[k].selectable &&
                                                    cells[k].owner !== 'life');
        if (away) {
          assert.equal((await clickAndReason(page, away)).reason, 'no-landing-there');
          seen.add('no-landing-there');
          await stacks.last().click();
        }
      }
      await page.locator('#board g.cell[data-target="1"]').last().click();
    }
    await waitFor(page, (n) => {
      const d = document.getElementById('controls').dataset;
      return Number(d.moveNr) > n || d.finished === '1';
    }, moveNr, `the answer at half-move ${moveNr}`);
    // The stacks cut off: named in words and marked on the board.
    if (await page.locator('#removed').isVisible()) {
      removals++;
      const text = await page.locator('#removed').textContent();
      cells = await drawnCells(page);
      const gone = Object.values(cells).filter((x) => x.removed);
      assert.ok(gone.length > 0, text);
      const names = text.match(/\(([^)]*)\)/)[1].split(/, | and /);
      assert.deepEqual(names.sort(), gone.map((x) => x.name).sort(), text);
      assert.ok(gone.every((x) => x.h === 0 && x.mark), `marked and empty: ${text}`);
    }
  }
  const end = await controls(page);
  assert.equal(end.finished, '1', 'the game reached its end');
  expectScore(await readScore(page), await drawnCells(page), 'at the end');
  assert.ok(removals > 0, 'a half-move cut stacks off');
  for (const reason of ['life', 'not-yours', 'enclosed', 'no-landing', 'no-landing-there']) {
    assert.ok(seen.has(reason), `a click refused as ${reason}: seen ${[...seen].join(' ')}`);
  }
  assert.match(await page.locator('#play-status').textContent(),
               /^(White wins \d+:\d+\.|Black wins \d+:\d+\.|The game ended in a standoff)/);
  await page.screenshot({path: path.join(artefactDir, 'page_explains_end.png'), fullPage: true});

  // Step 3. Without the display nothing can be picked, and the page says so.
  assert.equal(await stopChild(display.child), 0, 'the display stops cleanly');
  state.display = null;
  await waitFor(page, () => document.getElementById('connection').dataset.connected === 'false',
                null, 'the lost connection');
  const anyCell = Object.keys(await drawnCells(page))[0];
  assert.equal((await clickAndReason(page, anyCell)).reason, 'not-connected');
  assert.equal(await page.locator('#board g.cell[data-selectable="1"]').count(), 0);
  await page.close();

  // Step 4. The standard board, filled at random, at 360 px: the spaces
  // are large enough for a finger and the page itself does not scroll
  // sideways (the board's frame may); the picked stack and its landings
  // are marked unlike each other.
  const standardDir = path.join(workDir, 'standard');
  fs.mkdirSync(standardDir);
  fs.writeFileSync(path.join(standardDir, 'tessaly.cfg'), 'RANDOM_SEED 5\n');
  const standard = await startPlayingDisplay(path.resolve(displayBinary), standardDir,
                                             ['--setup=r', '-level=1000']);
  state.display = standard;
  const phone = await browser.newContext({viewport: {width: 360, height: 740},
                                          deviceScaleFactor: 2});
  const small = await phone.newPage();
  small.on('pageerror', (e) => pageErrors.push(String(e)));
  await small.goto(standard.url);
  await waitFor(small, READY, null, 'the page on a phone');
  const space = await small.locator('#board g.cell .space').first().boundingBox();
  assert.ok(space.width >= 44, `a space on a phone is ${space.width} px wide`);
  const widths = await small.evaluate(() => ({page: document.documentElement.scrollWidth,
                                              view: window.innerWidth}));
  assert.ok(widths.page <= widths.view, `the page scrolls sideways: ${JSON.stringify(widths)}`);
  await small.locator('#board g.cell[data-selectable="1"]').first().click();
  assert.ok(await small.locator('#board g.cell[data-target="1"]').count() > 0, 'landings');
  assert.deepEqual(await markColours(small), {picked: 'rgb(194, 37, 92)',
                                              landing: 'rgb(43, 138, 62)'});
  await small.screenshot({path: path.join(artefactDir, 'page_explains_360.png'), fullPage: true});
  const wide = await context.newPage();
  await wide.goto(standard.url);
  await waitFor(wide, READY, null, 'the page at desktop width');
  await wide.locator('#board g.cell[data-selectable="1"]').first().click();
  await wide.screenshot({path: path.join(artefactDir, 'page_explains_desktop.png')});

  // Step 5. The computer thinks for both at a level of seconds a move:
  // Stop ends its thinking at once and says so.
  await small.fill('#level', '40000000');
  await small.selectOption('#players', '0');
  await small.click('#apply');
  await waitFor(small, () => document.getElementById('controls').dataset.waiting === '0', null,
                'the computer thinking');
  const before = Number((await controls(small)).maxMoveNr);
  await small.click('#stop');
  await waitFor(small, () => document.getElementById('notice').textContent.startsWith(
                                 'The computer stopped thinking'), null, 'the stop said');
  await waitFor(small, (n) => {
    const d = document.getElementById('controls').dataset;
    return d.running === '0' && d.waiting === '1' && Number(d.maxMoveNr) === n + 1;
  }, before, 'the move of the last completed depth', 5000);
  assert.deepEqual(pageErrors, [], 'script errors on the page');
}

runBrowserTest('page explains test', 'tessaly-explains-', TEST_TIMEOUT_MS, run);

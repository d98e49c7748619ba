'use strict';
// Draws the board the display program holds and redraws it whenever the
// game finishes an update. Rows lie half a space right of the row above.
const SVG_NS = 'http://www.w3.org/2000/svg';
const RADIUS = 30;
const COLUMN = Math.sqrt(3) * RADIUS;
const ROW = 1.5 * RADIUS;
const OWNER_NAMES = ['white', 'black', 'life', 'empty'];
const MAX_SHADOWS = 4;

function make(name, attributes, parent) {
  const node = document.createElementNS(SVG_NS, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  if (parent) parent.appendChild(node);
  return node;
}

function center(x, y) { return [(x + y / 2) * COLUMN, y * ROW]; }

function hexPoints(cx, cy, radius) {
  const points = [];
  for (let k = 0; k < 6; k++) {
    const angle = Math.PI / 180 * (60 * k - 90);
    points.push((cx + radius * Math.cos(angle)).toFixed(2) + ',' +
                (cy + radius * Math.sin(angle)).toFixed(2));
  }
  return points.join(' ');
}

function hasMove(move) { return move[2] >= 0; }

// Which end of the move, if any, lies on (x, y).
function moveRole(move, x, y) {
  if (!hasMove(move)) return '';
  if (move[2] === x && move[3] === y) return 'to';
  if (move[0] === x && move[1] === y) return 'from';
  return '';
}

// A short arrow (a one-space move) keeps its head and some shaft: the gaps
// at both ends shrink with the length.
function drawArrow(svg, move, kind) {
  if (!hasMove(move) || move[0] < 0) return;
  const [x1, y1] = center(move[0], move[1]);
  const [x2, y2] = center(move[2], move[3]);
  const length = Math.hypot(x2 - x1, y2 - y1);
  if (length === 0) return;
  const ux = (x2 - x1) / length, uy = (y2 - y1) / length;
  const start = Math.min(RADIUS * 0.55, length * 0.18);
  const end = length - Math.min(RADIUS * 0.75, length * 0.22);
  const head = Math.min(16, (end - start) * 0.45);
  const group = make('g', {class: 'arrow-group', 'data-arrow': kind,
                           'data-move': move.join(' ')}, svg);
  make('line', {class: 'arrow ' + kind,
                x1: x1 + ux * start, y1: y1 + uy * start,
                x2: x1 + ux * (end - head * 0.5), y2: y1 + uy * (end - head * 0.5)}, group);
  const tipX = x1 + ux * end, tipY = y1 + uy * end;
  const baseX = tipX - ux * head, baseY = tipY - uy * head;
  const wide = head * 0.56;
  make('polygon', {class: 'arrow-head ' + kind, points:
      `${tipX},${tipY} ${baseX - uy * wide},${baseY + ux * wide} ` +
      `${baseX + uy * wide},${baseY - ux * wide}`}, group);
}

// The spaces' names, as the game writes them: column letter, row number
// counted from the bottom.
function squareName(x, y, yDim) { return String.fromCharCode(65 + x) + String(yDim - y); }

function drawCell(svg, cell, state, marks) {
  // In play mode each space comes with its name from the display program.
  const [x, y, height, owner, life, square] = cell;
  const [cx, cy] = center(x, y);
  const ownerName = OWNER_NAMES[owner] || 'empty';
  const last = moveRole(state.last, x, y);
  const next = moveRole(state.next, x, y);
  const key = `${x},${y}`;
  const group = make('g', {class: 'cell', 'data-x': x, 'data-y': y, 'data-height': height,
                           'data-owner': ownerName, 'data-life': life, 'data-last': last,
                           'data-next': next}, svg);
  const name = make('title', {}, group);
  name.textContent = square || squareName(x, y, state.ydim);
  const space = make('polygon', {class: 'space', points: hexPoints(cx, cy, RADIUS - 1)}, group);
  if (marks.targets.has(key)) {
    group.dataset.target = '1';
    space.classList.add('target');
  }
  if (marks.selectable.has(key)) group.dataset.selectable = '1';
  if (marks.selected === key) group.dataset.selected = '1';
  let lifeMark = null;
  if (height > 0) {
    const stone = RADIUS * 0.7;
    // A higher stack casts a deeper shadow, so heights read at a glance.
    const shadows = Math.min(height - 1, MAX_SHADOWS);
    for (let i = shadows; i >= 1; i--) {
      make('circle', {class: 'stone-shadow', cx: cx, cy: cy + i * 2.2, r: stone}, group);
    }
    make('circle', {class: 'stone ' + ownerName, cx: cx, cy: cy, r: stone}, group);
    if (life && owner !== 2) lifeMark = {cx, cy, r: stone - 3.5};
    const text = make('text', {class: 'height ' + ownerName, x: cx, y: cy + 1}, group);
    text.textContent = String(height);
  }
  if (last) make('polygon', {class: 'ring-last', points: hexPoints(cx, cy, RADIUS - 3)}, group);
  if (next) make('polygon', {class: 'ring-next', points: hexPoints(cx, cy, RADIUS - 6.5)}, group);
  if (marks.selected === key) {
    make('polygon', {class: 'ring-selected', points: hexPoints(cx, cy, RADIUS - 3)}, group);
  }
  // A stack that may be landed on gets a ring around it, clear of its
  // height; an empty space to place on gets a dot.
  if (marks.targets.has(key)) {
    if (height > 0) {
      make('circle', {class: 'target-ring', cx, cy, r: RADIUS * 0.7 + 3.5}, group);
    } else {
      make('circle', {class: 'target-dot', cx, cy, r: 6}, group);
    }
  }
  // The ring of a life stone comes last, so that no outline hides it.
  if (lifeMark) make('circle', {class: 'life-mark', ...lifeMark}, group);
}

// The letters and numbers follow the slanted columns the way the console
// prints them: a column runs from upper left to lower right, and its letter
// stands where the column would continue one row below the bottom row; a
// row's number stands left of the row's first array position (where (0, y)
// would be), also where the corner of the hexagon is cut off.
const ROW_LABEL_OFFSET = 0.75;  // in columns, clear of the hexagon at (0, y)

function drawLabels(svg, state) {
  for (let x = 0; x < state.xdim; x++) {
    const [lx, ly] = center(x, state.ydim);
    const label = make('text', {class: 'label column-label', x: lx, y: ly}, svg);
    label.textContent = String.fromCharCode(65 + x);
  }
  for (let y = 0; y < state.ydim; y++) {
    const [lx, ly] = center(-ROW_LABEL_OFFSET, y);
    const label = make('text', {class: 'label row-label', x: lx, y: ly}, svg);
    label.textContent = String(state.ydim - y);
  }
}

// ---- The page as the game shows it, and, when the display plays the game,
// the controls.

const TOKEN = new URLSearchParams(location.search).get('token');
let lastState = null;
let selected = null;  // "x,y" of the stack picked to move
let selectedAt = -1;  // at which half-move it was picked
let drawnBoard = '';  // what the board shows now
const editedSettings = new Set();  // ids of the settings changed but not yet set

// What the board marks for the player: the stacks that can move, and where
// the picked one may land (in setup every empty space). The moves are the
// game's own, each with its text in the game's notation.
function boardMarks(play) {
  const marks = {targets: new Set(), selectable: new Set(), selected: null};
  if (!play || !play.humanToMove) return marks;
  if (selected !== null && selectedAt !== play.moveNr) selected = null;
  for (const [fx, fy, tx, ty] of play.moves) {
    if (fx < 0) {
      marks.targets.add(`${tx},${ty}`);
      continue;
    }
    marks.selectable.add(`${fx},${fy}`);
    if (selected === `${fx},${fy}`) marks.targets.add(`${tx},${ty}`);
  }
  marks.selected = selected;
  return marks;
}

function render(state) {
  lastState = state;
  const play = state.play && state.play.xdim > 0 ? state.play : null;
  const view = Object.assign({}, state);
  if (play) {
    // The game played: its board, its last and next half-moves and its
    // status, all from the display program.
    view.xdim = play.xdim;
    view.ydim = play.ydim;
    view.cells = play.cells;
    view.last = play.last;
    view.next = play.next;
    view.status = play.status;
  }
  const svg = document.getElementById('board');
  svg.setAttribute('data-version', state.version);
  svg.setAttribute('data-xdim', view.xdim);
  svg.setAttribute('data-ydim', view.ydim);
  const marks = boardMarks(play);
  const highlight = !play || play.highlighting !== 0;
  if (!highlight) {
    view.last = [-1, -1, -1, -1];
    view.next = [-1, -1, -1, -1];
  }
  const hint = play && play.hint && play.hint.arrow ? play.hint.arrow : null;
  // The board is drawn again only when what it shows changed: a click must
  // find the element it pressed still there when it is released.
  const key = JSON.stringify([view.xdim, view.ydim, view.cells, view.last, view.next,
                              [...marks.targets], [...marks.selectable], marks.selected, hint]);
  if (key !== drawnBoard) {
    drawnBoard = key;
    while (svg.firstChild) svg.removeChild(svg.firstChild);
    for (const cell of view.cells) drawCell(svg, cell, view, marks);
    drawArrow(svg, view.next, 'next');
    drawArrow(svg, view.last, 'last');
    if (hint) drawArrow(svg, hint, 'hint');
    drawLabels(svg, view);
    // Frame whatever was drawn: the spaces, the labels and the arrows.
    const box = svg.getBBox();
    const pad = 10;
    svg.setAttribute('viewBox', `${box.x - pad} ${box.y - pad} ${box.width + 2 * pad} ` +
                     `${box.height + 2 * pad}`);
  }

  document.getElementById('status').textContent =
      view.status || 'Waiting for the first update';
  if (play) {
    const ok = play.child === 'running' && play.answering;
    showConnection(ok ? 'connected' : 'waiting', play.child === 'ended' ? 'Game ended' :
        play.answering ? 'Game connected' : 'The game does not answer');
  } else {
    showConnection(state.connected ? 'connected' : 'waiting',
                   state.connected ? 'Game connected' : 'Waiting for the game');
  }
  for (const item of document.querySelectorAll('.legend-last, .legend-next')) {
    item.hidden = !highlight;
  }
  if (state.play) renderPlay(state.play);
}

function showConnection(kind, text) {
  const badge = document.getElementById('connection');
  badge.className = 'badge ' + kind;
  badge.dataset.connected = kind === 'connected' ? 'true' : 'false';
  badge.textContent = text;
}

const SIDE_NAMES = ['White', 'Black'];

function resultText(play) {
  const [w, b] = play.score;
  if (w === b) return `The game ended in a standoff, ${w}:${b}.`;
  return `${w > b ? 'White' : 'Black'} wins ${w}:${b}.`;
}

function playStatus(play) {
  if (play.child === 'ended') {
    return `The game program ended (exit status ${play.exitStatus}). ` +
           'Start tessaly-display --play again for a new one.';
  }
  if (play.child === 'starting') return 'Starting the game program…';
  if (!play.answering) {
    return 'The game does not answer: it reads no commands. Stop tessaly-display ' +
           '(Ctrl-C) to end it.';
  }
  if (play.analysis.state === 'reading') {
    return `Reading the loaded game: ${play.analysis.done} of ${play.analysis.last} ` +
           'half-moves…';
  }
  if (play.analysis.state === 'running') {
    const total = play.analysis.last - play.analysis.first + 1;
    return `Analysing the game: ${play.analysis.done} of ${total} positions…`;
  }
  if (play.finished) return resultText(play);
  if (!play.waiting) return 'The computer is thinking…';
  const side = SIDE_NAMES[play.active] || '';
  if (!play.running) {
    return `The game is stopped at half-move ${play.moveNr} of ${play.maxMoveNr}. ` +
           'Continue plays on from the last half-move.';
  }
  if (play.setup) return `${side} to place a stone: click an empty space.`;
  if (play.mustPass) return `${side} has no move and must pass.`;
  return `${side} to move: click one of your stacks, then where it lands.`;
}

function removedText(play) {
  if (!play.removed || play.removed[0] === 0) return '';
  const [stacks, white, black] = play.removed;
  // The stones are counted when the position before the move was seen.
  if (white < 0) return `The last move cut off ${stacks} stack${stacks === 1 ? '' : 's'}.`;
  const parts = [];
  if (white) parts.push(`${white} white stone${white === 1 ? '' : 's'}`);
  if (black) parts.push(`${black} black stone${black === 1 ? '' : 's'}`);
  return `The last move cut off ${stacks} stack${stacks === 1 ? '' : 's'}: ` +
         `${parts.join(' and ') || 'no stones of either side'}.`;
}

function setText(id, text) {
  const node = document.getElementById(id);
  node.textContent = text;
  node.hidden = text === '';
}

function renderPlay(play) {
  const controls = document.getElementById('controls');
  controls.hidden = false;
  // The watch view keeps the whole width for the board.
  document.querySelector('.layout').classList.add('playing');
  // The state in short, for whoever reads the page by its elements.
  Object.assign(controls.dataset, {
    child: play.child, humanToMove: play.humanToMove ? '1' : '0', setup: play.setup ? '1' : '0',
    mustPass: play.mustPass ? '1' : '0', finished: play.finished ? '1' : '0',
    running: play.running ? '1' : '0', waiting: play.waiting ? '1' : '0', queued: play.queued,
    known: play.known ? '1' : '0', moveNr: play.moveNr,
    maxMoveNr: play.maxMoveNr,
    analysis: play.analysis.state,
  });
  for (const item of document.querySelectorAll('.legend-play')) item.hidden = false;
  setText('play-status', playStatus(play));
  setText('removed', removedText(play));
  const busy = play.child !== 'running' || play.analysis.state === 'running' ||
      play.analysis.state === 'reading';
  for (const id of ['new', 'undo', 'back', 'forward', 'cont', 'stop', 'hint', 'apply', 'save',
                    'load', 'analyse']) {
    document.getElementById(id).disabled = busy;
  }
  const pass = document.getElementById('pass');
  pass.hidden = !play.mustPass;
  pass.disabled = !play.mustPass;
  // A setting shows the game's value unless the player has changed it and
  // not yet pressed Set.
  const show = (id, value) => {
    const control = document.getElementById(id);
    if (value !== null && !editedSettings.has(id) && document.activeElement !== control) {
      control.value = value;
    }
  };
  show('level', play.level >= 0 ? play.level : null);
  show('players', play.players >= 0 ? play.players : null);
  show('color', play.humanColor >= 0 ? ['w', 'b', 'r'][play.humanColor] : null);
  // The hint holds for the position it was asked in, for the side to move.
  setText('hint-text', play.hint ?
      `Hint: ${play.hint.text}, value ` +
      `${play.hint.value.toFixed(2)}${play.hint.exact ? ' (exact, in stones)' : ''} for ` +
      `${SIDE_NAMES[play.active] || 'the side to move'}.` : '');
  renderMoveList(play);
  renderGraph(play);
  renderMessages(play);
}

function renderMoveList(play) {
  const list = document.getElementById('move-list');
  while (list.firstChild) list.removeChild(list.firstChild);
  for (const entry of play.history) {
    const item = document.createElement('li');
    item.dataset.n = entry.n;
    const mover = entry.n > 0 && play.history[entry.n - 1].known ?
        play.history[entry.n - 1].side : -1;
    if (mover >= 0) item.classList.add(SIDE_NAMES[mover].toLowerCase());
    const worst = play.analysis.worst.find((w) => w.n === entry.n);
    if (worst) {
      item.classList.add('worst');
      item.dataset.drop = worst.drop.toFixed(2);
    }
    if (entry.n === play.moveNr) item.classList.add('current');
    item.textContent = entry.n === 0 ? 'Start' :
        `${entry.n}. ${entry.move ? entry.move : '…'}` +
        (worst ? `  −${worst.drop.toFixed(2)}` : '');
    item.title = entry.n === 0 ? 'The start position' : `Go to half-move ${entry.n}`;
    item.addEventListener('click', () => act(`goto ${entry.n}`));
    list.appendChild(item);
  }
  const current = list.querySelector('.current');
  if (current) current.scrollIntoView({block: 'nearest'});
}

// The values over the game, seen from White: the computer's own after each
// of its half-moves, and the analysis when there is one, with the worst
// half-moves marked.
function renderGraph(play) {
  const svg = document.getElementById('graph');
  while (svg.firstChild) svg.removeChild(svg.firstChild);
  // Room on the left for a label of "−10000" at the font of .graph-label.
  const width = 400, height = 160, left = 46, right = 8, top = 10, bottom = 22;
  const last = Math.max(play.maxMoveNr, 1);
  const values = play.history.filter((e) => e.value !== undefined);
  const analysed = play.history.filter((e) => e.analysed !== undefined);
  // Values run from fractions to thousands (a won game before it is exact):
  // the scale is logarithmic on both sides of 0.
  const squash = (v) => Math.sign(v) * Math.log10(1 + Math.abs(v));
  let span = squash(1);
  for (const e of values) span = Math.max(span, squash(Math.abs(e.value)));
  for (const e of analysed) span = Math.max(span, squash(Math.abs(e.analysed)));
  const px = (n) => left + (width - left - right) * n / last;
  const py = (v) => top + (height - top - bottom) * (1 - (squash(v) + span) / (2 * span));
  make('line', {class: 'axis', x1: left, y1: py(0), x2: width - right, y2: py(0)}, svg);
  make('line', {class: 'axis', x1: left, y1: top, x2: left, y2: height - bottom}, svg);
  const placed = [];
  for (const v of [0, 1, -1, 10, -10, 100, -100, 1000, -1000, 10000, -10000]) {
    if (squash(Math.abs(v)) > span + 1e-9) continue;
    // A label closer than a line of text to one already placed is left out.
    if (placed.some((y) => Math.abs(py(v) - y) < 11)) continue;
    placed.push(py(v));
    const label = make('text', {class: 'graph-label', x: left - 4, y: py(v) + 4}, svg);
    label.textContent = v > 0 ? `+${v}` : v < 0 ? `−${-v}` : '0';
  }
  const caption = make('text', {class: 'graph-caption', x: left, y: height - 6}, svg);
  caption.textContent = `half-moves 0 to ${play.maxMoveNr}; above 0 good for White`;
  for (const w of play.analysis.worst) {
    make('rect', {class: 'worst-mark ' + SIDE_NAMES[w.side].toLowerCase(), 'data-n': w.n,
                  x: px(w.n) - 3, y: top, width: 6, height: height - top - bottom}, svg);
  }
  if (analysed.length > 1) {
    make('polyline', {id: 'analysed-line', class: 'analysed-line',
                      points: analysed.map((e) => `${px(e.n)},${py(e.analysed)}`).join(' ')},
         svg);
  }
  for (const e of analysed) {
    make('circle', {class: 'analysed-point', 'data-n': e.n, cx: px(e.n), cy: py(e.analysed),
                    r: 2.5}, svg);
  }
  if (values.length > 1) {
    make('polyline', {class: 'value-line',
                      points: values.map((e) => `${px(e.n)},${py(e.value)}`).join(' ')}, svg);
  }
  for (const e of values) {
    make('circle', {class: 'value-point', 'data-n': e.n, cx: px(e.n), cy: py(e.value), r: 3},
         svg);
  }
  make('line', {class: 'graph-now', x1: px(play.moveNr), y1: top, x2: px(play.moveNr),
                y2: height - bottom}, svg);

  const worst = document.getElementById('worst');
  while (worst.firstChild) worst.removeChild(worst.firstChild);
  for (const w of play.analysis.worst) {
    const item = document.createElement('li');
    item.dataset.n = w.n;
    const entry = play.history[w.n];
    item.textContent = `${SIDE_NAMES[w.side]}, half-move ${w.n}` +
        `${entry && entry.move ? ` (${entry.move})` : ''}: lost ${w.drop.toFixed(2)}`;
    item.addEventListener('click', () => act(`goto ${w.n}`));
    worst.appendChild(item);
  }
  const progress = document.getElementById('analysis-progress');
  const a = play.analysis;
  progress.textContent = a.state === 'running' ?
      `${a.done} of ${a.last - a.first + 1} positions` :
      a.state === 'done' ? `done at level ${a.level}` : '';
  progress.dataset.state = a.state;
}

let shownMessage = 0;
function renderMessages(play) {
  const list = document.getElementById('messages');
  const newest = play.messages.length ? play.messages[play.messages.length - 1][0] : 0;
  if (newest === shownMessage) return;
  shownMessage = newest;
  while (list.firstChild) list.removeChild(list.firstChild);
  for (const [id, text, refused] of play.messages) {
    const item = document.createElement('li');
    item.dataset.id = id;
    // What the game refused stands out from what it said.
    if (refused) item.classList.add('refused');
    item.textContent = text;
    list.appendChild(item);
  }
  list.scrollTop = list.scrollHeight;
}

// One action of the page; the answer says whether the game got it.
async function act(body) {
  const notice = document.getElementById('notice');
  notice.classList.remove('refused');
  try {
    const response = await fetch('/action', {
      method: 'POST', headers: {'X-Tessaly-Token': TOKEN || '', 'Content-Type': 'text/plain'},
      body,
    });
    const answer = await response.json();
    notice.textContent = answer.ok ? '' : answer.message;
    if (!answer.ok) notice.classList.add('refused');
  } catch (e) {
    notice.textContent = 'The display program did not answer.';
    notice.classList.add('refused');
  }
}

function onBoardClick(event) {
  const play = lastState && lastState.play;
  const cell = event.target.closest('g.cell');
  if (!play || !play.humanToMove) return;
  if (!cell) {
    selected = null;
    render(lastState);
    return;
  }
  const key = `${cell.dataset.x},${cell.dataset.y}`;
  if (cell.dataset.target === '1') {
    // The move's text is the game's, as it offered the move.
    const [x, y] = key.split(',').map(Number);
    const from = play.setup || selected === null ? [-1, -1] : selected.split(',').map(Number);
    const move = play.moves.find((m) => m[0] === from[0] && m[1] === from[1] && m[2] === x &&
                                        m[3] === y);
    selected = null;
    if (move) act(`move ${move[4]} ${play.moveNr}`);
  } else if (cell.dataset.selectable === '1' && selected !== key) {
    selected = key;
    selectedAt = play.moveNr;
  } else {
    selected = null;
  }
  render(lastState);
}

// The actions that set what the form shows: only the settings that differ
// from the game's, and in an order that never hands the computer the
// player's turn. The game lets the computer move as soon as it is the
// computer's side to move; so when one human is to play, the colour comes
// first (with two humans or none it hands nobody a turn), and when the
// count of humans changes to anything else, the count comes first, so
// that a colour set then hands the computer nothing either.
function settingLines(play, form) {
  const now = {
    level: play && play.level >= 0 ? String(play.level) : null,
    players: play && play.players >= 0 ? String(play.players) : null,
    color: play && play.humanColor >= 0 ? ['w', 'b', 'r'][play.humanColor] : null,
  };
  const changed = (key) => form[key] !== '' && form[key] !== now[key];
  const lines = [];
  if (changed('level')) lines.push(`level ${form.level}`);
  const players = changed('players') ? [`players ${form.players}`] : [];
  const color = changed('color') ? [`color ${form.color}`] : [];
  return lines.concat(form.players === '1' ? color.concat(players) : players.concat(color));
}

function setUpControls() {
  const click = (id, body) =>
      document.getElementById(id).addEventListener('click', () => act(body()));
  click('new', () => 'new');
  click('undo', () => 'undo');
  click('back', () => 'back');
  click('forward', () => 'forward');
  click('cont', () => 'cont');
  click('stop', () => 'stop');
  click('hint', () => 'hint');
  click('pass', () => `move pass ${lastState.play.moveNr}`);
  click('load', () => `load ${document.getElementById('save-name').value.trim()}`);
  const submit = (id, handler) => document.getElementById(id).addEventListener('submit', (e) => {
    e.preventDefault();
    handler();
  });
  submit('files', () => act(`save ${document.getElementById('save-name').value.trim()}`));
  for (const id of ['level', 'players', 'color']) {
    document.getElementById(id).addEventListener('input', () => editedSettings.add(id));
  }
  submit('settings', async () => {
    // As the player left them, before an answer redraws them.
    const value = (id) => document.getElementById(id).value;
    const lines = settingLines(lastState && lastState.play,
                               {level: value('level'), players: value('players'),
                                color: value('color')});
    editedSettings.clear();
    for (const line of lines) await act(line);
  });
  submit('analyse-form',
         () => act(`analyse ${document.getElementById('analyse-level').value}`));
  document.getElementById('board').addEventListener('click', onBoardClick);
  // A click beside the board, but on none of the controls, cancels the
  // picked stack as well.
  // (The board's own click may have redrawn the board, so the event's
  // path, taken when it began, tells where it was.)
  document.addEventListener('click', (event) => {
    const controls = ['BUTTON', 'INPUT', 'SELECT', 'LABEL'];
    const onControl = event.composedPath().some(
        (node) => node.id === 'board' || controls.includes(node.tagName));
    if (selected === null || onControl) return;
    selected = null;
    if (lastState) render(lastState);
  });
}

// Events of the stream are the page's news. They are published from
// several threads of the display, and the server may hand them on out of
// that order: a state older than the one shown is dropped. When no news
// came for a while the page asks for the state itself, so that a stalled
// stream never leaves a stale board (the stream reconnects by itself).
const QUIET_MS = 1500;
let lastNews = 0;

function take(state) {
  lastNews = Date.now();
  if (lastState && state.version <= lastState.version) return;
  render(state);
}

function listen() {
  // In play mode the state wants the page's token too; a stream carries it
  // in its address, as it can send no header.
  const events = new EventSource(TOKEN ? '/events?token=' + encodeURIComponent(TOKEN) : '/events');
  events.onmessage = (event) => take(JSON.parse(event.data));
  // EventSource reconnects by itself; say so meanwhile.
  events.onerror = () => showConnection('lost', 'Display program not reachable');
  setInterval(async () => {
    if (Date.now() - lastNews < QUIET_MS) return;
    try {
      const headers = TOKEN ? {'X-Tessaly-Token': TOKEN} : {};
      const state = await (await fetch('/state', {headers})).json();
      if (lastState && state.version > lastState.version) {
        document.getElementById('board').dataset.polled =
            String(Number(document.getElementById('board').dataset.polled || 0) + 1);
      }
      take(state);
    } catch (e) {
      showConnection('lost', 'Display program not reachable');
    }
  }, QUIET_MS);
}

setUpControls();
listen();

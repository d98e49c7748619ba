'use strict';
// Draws the board the display program holds and redraws it whenever the
// game finishes an update, and, when the display plays the game, the
// controls, the move list, the value graph and the messages. Rows lie half
// a space right of the row above.
const SVG_NS = 'http://www.w3.org/2000/svg';
const RADIUS = 30;
const COLUMN = Math.sqrt(3) * RADIUS;
const ROW = 1.5 * RADIUS;
const MAX_SHADOWS = 4;
const FINGER_PX = 46;  // the least width of a space on a narrow screen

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
  if (marks.selected === key) {
    group.dataset.selected = '1';
    space.classList.add('picked');
  }
  if (marks.removed.has(square)) group.dataset.removed = '1';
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
  // A stack the last half-move cut off: a cross that fades away.
  if (marks.removed.has(square) && marks.removedFresh) {
    const arm = RADIUS * 0.45;
    const cross = make('g', {class: 'removed-mark'}, group);
    make('line', {x1: cx - arm, y1: cy - arm, x2: cx + arm, y2: cy + arm}, cross);
    make('line', {x1: cx - arm, y1: cy + arm, x2: cx + arm, y2: cy - arm}, cross);
  }
}

// The letters and numbers follow the slanted columns as the console names
// the spaces: a column runs from upper left to lower right, and its letter
// stands right after the column's last space, along the board's lower
// edges, so that a reader finds it at the end of the slant and not under
// a neighbouring column; a row's number stands just left of the row's
// first space.
const ROW_LABEL_OFFSET = 0.75;  // in columns, clear of the row's first space

function drawLabels(svg, state) {
  const first = new Map(), lowest = new Map();
  for (const [x, y] of state.cells) {
    if (!first.has(y) || x < first.get(y)) first.set(y, x);
    if (!lowest.has(x) || y > lowest.get(x)) lowest.set(x, y);
  }
  for (let x = 0; x < state.xdim; x++) {
    const [lx, ly] = center(x, lowest.has(x) ? lowest.get(x) + 1 : state.ydim);
    const label = make('text', {class: 'label column-label', x: lx, y: ly}, svg);
    label.textContent = String.fromCharCode(65 + x);
  }
  for (let y = 0; y < state.ydim; y++) {
    const [lx, ly] = center((first.has(y) ? first.get(y) : 0) - ROW_LABEL_OFFSET, y);
    const label = make('text', {class: 'label row-label', x: lx, y: ly}, svg);
    label.textContent = String(state.ydim - y);
  }
}

function render(state) {
  page.lastState = state;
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
  if (play) {
    const ok = play.child === 'running' && play.answering;
    showConnection(ok ? 'connected' : 'waiting', play.child === 'ended' ? 'Game ended' :
        play.answering ? 'Game connected' : 'The game does not answer');
  } else {
    showConnection(state.connected ? 'connected' : 'waiting',
                   state.connected ? 'Game connected' : 'Waiting for the game');
  }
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
                              [...marks.targets], [...marks.selectable], marks.selected, hint,
                              [...marks.removed], marks.removedFresh]);
  if (key !== page.drawnBoard) {
    page.drawnBoard = key;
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
    // The least width that keeps a space a finger wide, for a narrow screen
    // (the stylesheet uses it there; the frame then scrolls).
    svg.style.setProperty('--finger-width',
                          `${Math.ceil((box.width + 2 * pad) / COLUMN * FINGER_PX)}px`);
  }

  // In play mode the friendly line stands alone; the game's own line stays
  // in the element, hidden, for whoever reads the page by its elements.
  const status = document.getElementById('status');
  status.textContent = view.status || 'Waiting for the first update';
  status.hidden = play !== null;
  for (const item of document.querySelectorAll('.legend-last, .legend-next')) {
    item.hidden = !highlight;
  }
  if (state.play) renderPlay(state.play);
}

function showConnection(kind, text) {
  page.connection = kind;
  const badge = document.getElementById('connection');
  badge.className = 'badge ' + kind;
  badge.dataset.connected = kind === 'connected' ? 'true' : 'false';
  badge.textContent = text;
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
  const score = document.getElementById('score');
  score.hidden = !play.known;
  score.textContent = scoreText(play);
  score.dataset.white = play.score[0];
  score.dataset.black = play.score[1];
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
    if (value !== null && !page.editedSettings.has(id) && document.activeElement !== control) {
      control.value = value;
    }
  };
  show('level', play.level >= 0 ? play.level : null);
  showLevelName();
  show('players', play.players >= 0 ? play.players : null);
  show('color', play.humanColor >= 0 ? ['w', 'b', 'r'][play.humanColor] : null);
  // The hint holds for the position it was asked in, for the side to move.
  if (page.hintNote && page.hintNote.moveNr !== play.moveNr) page.hintNote = null;
  setText('hint-text', play.hint ?
      `Hint: ${play.hint.text}, value ` +
      `${play.hint.value.toFixed(2)}${play.hint.exact ? ' (exact, in stones)' : ''} for ` +
      `${SIDE_NAMES[play.active] || 'the side to move'}, at level ${play.hint.level} ` +
      '(full strength).' : page.hintNote ? page.hintNote.text : '');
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

function renderMessages(play) {
  const list = document.getElementById('messages');
  const newest = play.messages.length ? play.messages[play.messages.length - 1][0] : 0;
  // What the game refused stands in the notice by the board too; the
  // refusals from before the page was opened are left in the panel.
  const refusedNow = play.messages.filter((m) => m[2]);
  const newestRefusal = refusedNow.length ? refusedNow[refusedNow.length - 1][0] : 0;
  if (page.shownRefusal >= 0 && newestRefusal > page.shownRefusal) {
    showNotice(refusedNow[refusedNow.length - 1][1], 'game');
  }
  page.shownRefusal = newestRefusal;
  if (newest === page.shownMessage) return;
  page.shownMessage = newest;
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

// The line by the board: why a click or an action was refused (reason
// names it for whoever reads the page by its elements), or what an action
// did ('' for reason).
function showNotice(text, reason) {
  const notice = document.getElementById('notice');
  notice.textContent = text;
  notice.classList.toggle('refused', reason !== '');
  notice.dataset.reason = reason;
}

// The name beside the level's number, when the number has one.
function showLevelName() {
  const names = document.getElementById('level-name');
  const level = document.getElementById('level').value;
  names.value = NAMED_LEVELS.some(([, n]) => String(n) === level) ? level : '';
}

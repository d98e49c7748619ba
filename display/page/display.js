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

function drawArrow(svg, move, kind) {
  if (!hasMove(move) || move[0] < 0) return;
  const [x1, y1] = center(move[0], move[1]);
  const [x2, y2] = center(move[2], move[3]);
  const length = Math.hypot(x2 - x1, y2 - y1);
  if (length === 0) return;
  const ux = (x2 - x1) / length, uy = (y2 - y1) / length;
  const start = RADIUS * 0.55, end = length - RADIUS * 0.75;
  const group = make('g', {class: 'arrow-group', 'data-arrow': kind,
                           'data-move': move.join(' ')}, svg);
  make('line', {class: 'arrow ' + kind,
                x1: x1 + ux * start, y1: y1 + uy * start,
                x2: x1 + ux * (end - 8), y2: y1 + uy * (end - 8)}, group);
  const tipX = x1 + ux * end, tipY = y1 + uy * end;
  const baseX = tipX - ux * 16, baseY = tipY - uy * 16;
  make('polygon', {class: 'arrow-head ' + kind, points:
      `${tipX},${tipY} ${baseX - uy * 9},${baseY + ux * 9} ${baseX + uy * 9},${baseY - ux * 9}`},
      group);
}

function drawCell(svg, cell, state) {
  const [x, y, height, owner, life] = cell;
  const [cx, cy] = center(x, y);
  const ownerName = OWNER_NAMES[owner] || 'empty';
  const last = moveRole(state.last, x, y);
  const next = moveRole(state.next, x, y);
  const group = make('g', {class: 'cell', 'data-x': x, 'data-y': y, 'data-height': height,
                           'data-owner': ownerName, 'data-life': life, 'data-last': last,
                           'data-next': next}, svg);
  make('polygon', {class: 'space', points: hexPoints(cx, cy, RADIUS - 1)}, group);
  if (height > 0) {
    const stone = RADIUS * 0.7;
    // A higher stack casts a deeper shadow, so heights read at a glance.
    const shadows = Math.min(height - 1, MAX_SHADOWS);
    for (let i = shadows; i >= 1; i--) {
      make('circle', {class: 'stone-shadow', cx: cx, cy: cy + i * 2.2, r: stone}, group);
    }
    make('circle', {class: 'stone ' + ownerName, cx: cx, cy: cy, r: stone}, group);
    if (life && owner !== 2) {
      make('circle', {class: 'life-mark', cx: cx, cy: cy, r: stone - 3.5}, group);
    }
    const text = make('text', {class: 'height ' + ownerName, x: cx, y: cy + 1}, group);
    text.textContent = String(height);
  }
  if (last) make('polygon', {class: 'ring-last', points: hexPoints(cx, cy, RADIUS - 3)}, group);
  if (next) make('polygon', {class: 'ring-next', points: hexPoints(cx, cy, RADIUS - 8)}, group);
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

function render(state) {
  const svg = document.getElementById('board');
  while (svg.firstChild) svg.removeChild(svg.firstChild);
  svg.setAttribute('data-version', state.version);
  svg.setAttribute('data-xdim', state.xdim);
  svg.setAttribute('data-ydim', state.ydim);
  for (const cell of state.cells) drawCell(svg, cell, state);
  drawArrow(svg, state.next, 'next');
  drawArrow(svg, state.last, 'last');
  drawLabels(svg, state);
  // Frame whatever was drawn: the spaces, the labels and the arrows.
  const box = svg.getBBox();
  const pad = 10;
  svg.setAttribute('viewBox', `${box.x - pad} ${box.y - pad} ${box.width + 2 * pad} ` +
                   `${box.height + 2 * pad}`);

  document.getElementById('status').textContent =
      state.status || 'Waiting for the first update';
  showConnection(state.connected ? 'connected' : 'waiting',
                 state.connected ? 'Game connected' : 'Waiting for the game');
}

function showConnection(kind, text) {
  const badge = document.getElementById('connection');
  badge.className = 'badge ' + kind;
  badge.dataset.connected = kind === 'connected' ? 'true' : 'false';
  badge.textContent = text;
}

function listen() {
  const events = new EventSource('/events');
  events.onmessage = (event) => render(JSON.parse(event.data));
  // EventSource reconnects by itself; say so meanwhile.
  events.onerror = () => showConnection('lost', 'Display program not reachable');
}

listen();

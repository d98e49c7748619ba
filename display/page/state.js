'use strict';
// The page's state and what follows from it: the one record of what the
// page holds, the marks of the board, and the texts that explain the game.
// The drawing (display.js) and the input (input.js) read and change the
// record; nothing else is kept between events.

const OWNER_NAMES = ['white', 'black', 'life', 'empty'];
// The stacks the last half-move cut off are marked this long.
const REMOVAL_MARK_MS = 4000;
const TOKEN = new URLSearchParams(location.search).get('token');

// Everything the page keeps between events.
const page = {
  lastState: null,              // the newest state of the display shown
  selected: null,               // "x,y" of the stack picked to move
  selectedAt: -1,               // at which half-move it was picked
  drawnBoard: '',               // what the board shows now
  editedSettings: new Set(),    // ids of the settings changed but not yet set
  connection: 'waiting',        // the badge's kind: connected, waiting or lost
  removal: {moveNr: -1, maxMoveNr: -1, at: 0},  // when the marked removal came
  hintNote: null,               // what the hint area says instead of a hint, at moveNr
  shownRefusal: -1,             // the newest refused message shown in the notice
  shownMessage: 0,              // the newest message listed
  lastNews: 0,                  // when the stream or a poll last brought a state
};

const SIDE_NAMES = ['White', 'Black'];

const connected = () => page.connection === 'connected';

// What the board marks for the player: the stacks that can move, and where
// the picked one may land (in setup every empty space). The moves are the
// game's own, each with its text in the game's notation.
function boardMarks(play) {
  const marks = {targets: new Set(), selectable: new Set(), selected: null,
                 removed: new Set(play && play.removedSquares ? play.removedSquares : []),
                 removedFresh: false};
  if (play && marks.removed.size) {
    // The cut-off stacks are marked for a moment after the half-move came.
    if (page.removal.moveNr !== play.moveNr || page.removal.maxMoveNr !== play.maxMoveNr) {
      Object.assign(page.removal, {moveNr: play.moveNr, maxMoveNr: play.maxMoveNr, at: Date.now()});
    }
    marks.removedFresh = Date.now() - page.removal.at < REMOVAL_MARK_MS;
  }
  // While the display is not connected nothing can be picked.
  if (!play || !play.humanToMove || !connected()) {
    page.selected = null;
    return marks;
  }
  if (page.selected !== null && page.selectedAt !== play.moveNr) page.selected = null;
  for (const [fx, fy, tx, ty] of play.moves) {
    if (fx < 0) {
      marks.targets.add(`${tx},${ty}`);
      continue;
    }
    marks.selectable.add(`${fx},${fy}`);
    if (page.selected === `${fx},${fy}`) marks.targets.add(`${tx},${ty}`);
  }
  marks.selected = page.selected;
  return marks;
}

// The colour the one human plays, or -1 when there is none or two.
function humanSide(play) {
  if (play.players !== 1) return -1;
  if (play.humanColor === 0 || play.humanColor === 1) return play.humanColor;
  // A colour drawn for this game: the side whose turn the player has.
  if (play.humanToMove) return play.active;
  return play.waiting && play.running && !play.finished ? 1 - play.active : -1;
}

function resultText(play) {
  const [w, b] = play.score;
  const you = humanSide(play);
  if (w === b) {
    return `The game ended in a standoff, ${w}:${b}: both sides hold as many stones.`;
  }
  if (you < 0) return `${w > b ? 'White' : 'Black'} wins ${w}:${b}.`;
  const mine = you === 0 ? w : b, theirs = you === 0 ? b : w;
  return mine > theirs ? `You won ${mine}:${theirs}.` : `You lost ${mine}:${theirs}.`;
}

// What a setup placement puts down: the life stones first, then the
// stones of the side to place.
function placementText(play, yoursFlag) {
  const side = SIDE_NAMES[play.active];
  const lead = yoursFlag ? 'Place' : `${side} to place`;
  if (play.nextIsLife) {
    return `${lead} a life stone: it belongs to nobody, and a stack lives only while a ` +
           'chain of stacks joins it to a life stone. Click an empty space.';
  }
  return `${lead} a stone of ${yoursFlag ? `your colour (${side})` : 'its own colour'}: ` +
         'click an empty space.';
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
  const side = SIDE_NAMES[play.active] || '';
  const you = humanSide(play);
  const yours = you >= 0 ? ` You play ${SIDE_NAMES[you]}.` : '';
  if (!play.waiting) {
    return play.players === 0 ? `The computer is thinking for ${side}…` :
                                `The computer's move: it is thinking for ${side}…${yours}`;
  }
  if (!play.running) {
    return `The game is stopped at half-move ${play.moveNr} of ${play.maxMoveNr}. ` +
           'Continue plays on from the last half-move.';
  }
  if (!play.humanToMove) return `The computer's move (${side}).${yours}`;
  // Two humans share the board: the side's name says whose turn it is.
  if (you < 0) {
    if (play.setup) return placementText(play, 0);
    if (play.mustPass) return `${side} has no move and must pass.`;
    return `${side} to move: click one of your stacks, then where it lands.`;
  }
  if (play.setup) return `Your move. ${placementText(play, 1)}`;
  if (play.mustPass) return `Your move (${side}): you have no move and must pass.`;
  return `Your move (${side}): click one of your stacks, then where it lands.`;
}

// "C3", "C3 and D4", "C3, D4 and E5".
function listInWords(items) {
  if (items.length < 2) return items.join('');
  return `${items.slice(0, -1).join(', ')} and ${items[items.length - 1]}`;
}

function removedText(play) {
  if (!play.removed || play.removed[0] === 0) return '';
  const [stacks, white, black] = play.removed;
  const where = play.removedSquares && play.removedSquares.length ?
      ` (${listInWords(play.removedSquares)})` : '';
  const cut = `The last move cut off ${stacks} stack${stacks === 1 ? '' : 's'}${where}`;
  // The stones are counted when the position before the move was seen.
  if (white < 0) return `${cut}.`;
  const parts = [];
  if (white) parts.push(`${white} white stone${white === 1 ? '' : 's'}`);
  if (black) parts.push(`${black} black stone${black === 1 ? '' : 's'}`);
  return `${cut}: ${parts.join(' and ') || 'no stones of either side'}, which count for nobody.`;
}

function scoreText(play) {
  const [w, b] = play.score;
  return `Stones on the board: White ${w}, Black ${b}`;
}

// The six neighbours of a space, as the rules step: along a row, along a
// column, and along the third diagonal.
const NEIGHBOURS = [[1, 0], [-1, 0], [0, 1], [0, -1], [1, -1], [-1, 1]];

// Why the click on the cell at (x, y) picks or plays nothing, as
// [reason, text]; null when it does something.
function refusal(play, cell) {
  if (!connected()) {
    return ['not-connected', 'The display is not connected to the game: nothing can be ' +
            'picked until it is.'];
  }
  if (play.finished) return ['finished', 'The game is over: New game starts another.'];
  if (!play.humanToMove) {
    return play.waiting && !play.running ?
        ['stopped', 'The game is stopped: Continue plays on from the last half-move.'] :
        ['not-your-turn', "It is the computer's move: wait for it."];
  }
  if (play.mustPass) return ['must-pass', 'You have no move: press Pass.'];
  const height = Number(cell.dataset.height), owner = cell.dataset.owner;
  if (play.setup) {
    return ['occupied', 'That space holds a stone already: place on an empty space.'];
  }
  if (page.selected !== null && cell.dataset.selectable !== '1') {
    const [sx, sy] = page.selected.split(',').map(Number);
    const picked = page.lastState.play.cells.find((c) => c[0] === sx && c[1] === sy);
    const distance = picked ? picked[2] : 0;
    return ['no-landing-there', 'No landing there: the picked stack moves in a straight line ' +
            `exactly ${distance} space${distance === 1 ? '' : 's'} (its height) onto a stack. ` +
            'The marked spaces are where it can land.'];
  }
  if (height === 0) return ['empty', 'That space is empty: click one of your stacks.'];
  if (owner === 'life') {
    return ['life', 'That is a life stone: it belongs to nobody and never moves. Take it ' +
            'into one of your stacks by moving onto it.'];
  }
  if (owner !== OWNER_NAMES[play.active]) {
    return ['not-yours', `That is not your stack: you move the ${OWNER_NAMES[play.active]} ` +
            'stacks.'];
  }
  // One of the mover's stacks that cannot move: enclosed, or nothing to
  // land on at its distance.
  const x = Number(cell.dataset.x), y = Number(cell.dataset.y);
  const occupied = new Map(play.cells.map((c) => [`${c[0]},${c[1]}`, c[2] > 0]));
  const enclosed = NEIGHBOURS.every(([dx, dy]) => occupied.get(`${x + dx},${y + dy}`) === true);
  if (enclosed) {
    return ['enclosed', 'This stack cannot move: it is enclosed, every neighbouring space ' +
            'holds a stack. A stack moves only with an empty space or the edge beside it.'];
  }
  return ['no-landing', `This stack cannot move: no stack lies exactly ${height} ` +
          `space${height === 1 ? '' : 's'} (its height) away in a straight line.`];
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
    engine: play && play.engine >= 0 ? ENGINE_NAMES[play.engine] : null,
    movetime: play && play.moveTime >= 0 ? String(play.moveTime) : null,
  };
  const changed = (key) => form[key] !== '' && form[key] !== now[key];
  const lines = [];
  if (changed('level')) lines.push(`level ${form.level}`);
  if (changed('engine')) lines.push(`engine ${form.engine}`);
  if (changed('movetime')) lines.push(`movetime ${form.movetime}`);
  const players = changed('players') ? [`players ${form.players}`] : [];
  const color = changed('color') ? [`color ${form.color}`] : [];
  return lines.concat(form.players === '1' ? color.concat(players) : players.concat(color));
}

// The page's engine choice by the game's number for it.
const ENGINE_NAMES = ['classic', 'strong'];

// Named levels: below 1000 the computer plays weaker and more randomly;
// from 1000 on it plays its best within as many evaluated positions per
// move (on the standard board about 1 ms at 5000, 20 ms at 100000, 0.3 s
// at 1000000).
const NAMED_LEVELS = [['Beginner', 300], ['Casual', 1000], ['Club', 5000],
                      ['Strong', 100000], ['Expert', 1000000]];

'use strict';
// The page's input: the clicks on the board and the controls, sent to the
// display as actions, and the stream of states that the display publishes.

// One action of the page; the answer says whether the game got it.
async function act(body) {
  showNotice('', '');
  const refusalBefore = page.shownRefusal;
  try {
    const response = await fetch('/action', {
      method: 'POST', headers: {'X-Tessaly-Token': TOKEN || '', 'Content-Type': 'text/plain'},
      body,
    });
    const answer = await response.json();
    // The game's own refusal may have come first; it stays.
    if (answer.ok && page.shownRefusal !== refusalBefore) return;
    // What the computer does on a stop is worth saying; other actions
    // speak through the board.
    const said = answer.ok && body === 'stop' ? answer.message : '';
    showNotice(answer.ok ? said : answer.message, answer.ok ? '' : 'action');
  } catch (e) {
    showNotice('The display program did not answer.', 'display');
  }
}

function onBoardClick(event) {
  const play = page.lastState && page.lastState.play;
  const cell = event.target.closest('g.cell');
  if (!play) return;
  if (!cell) {
    page.selected = null;
    render(page.lastState);
    return;
  }
  const key = `${cell.dataset.x},${cell.dataset.y}`;
  const picks = cell.dataset.target === '1' ||
                (cell.dataset.selectable === '1' && page.selected !== key);
  if (!picks && !(page.selected === key)) {
    const [reason, text] = refusal(play, cell);
    showNotice(text, reason);
  } else {
    showNotice('', '');
  }
  if (!play.humanToMove) return;
  if (cell.dataset.target === '1') {
    // The move's text is the game's, as it offered the move.
    const [x, y] = key.split(',').map(Number);
    const from = play.setup || page.selected === null ? [-1, -1] :
                                                        page.selected.split(',').map(Number);
    const move = play.moves.find((m) => m[0] === from[0] && m[1] === from[1] && m[2] === x &&
                                        m[3] === y);
    page.selected = null;
    if (move) act(`move ${move[4]} ${play.moveNr}`);
  } else if (cell.dataset.selectable === '1' && page.selected !== key) {
    page.selected = key;
    page.selectedAt = play.moveNr;
  } else {
    page.selected = null;
  }
  render(page.lastState);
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
  document.getElementById('hint').addEventListener('click', () => {
    const play = page.lastState && page.lastState.play;
    if (play && play.setup) {
      // The game evaluates no setup position: say so where a hint stands.
      page.hintNote = {moveNr: play.moveNr, text: 'No hint during the setup: the computer gives ' +
                  'hints once every space holds a stone and the stacks move.'};
      render(page.lastState);
      return;
    }
    page.hintNote = null;
    act('hint');
  });
  click('pass', () => `move pass ${page.lastState.play.moveNr}`);
  click('load', () => `load ${document.getElementById('save-name').value.trim()}`);
  const submit = (id, handler) => document.getElementById(id).addEventListener('submit', (e) => {
    e.preventDefault();
    handler();
  });
  submit('files', () => act(`save ${document.getElementById('save-name').value.trim()}`));
  for (const id of ['level', 'players', 'color']) {
    document.getElementById(id).addEventListener('input', () => page.editedSettings.add(id));
  }
  document.getElementById('level').addEventListener('input', showLevelName);
  const names = document.getElementById('level-name');
  for (const [name, level] of NAMED_LEVELS) {
    const option = document.createElement('option');
    option.value = String(level);
    option.textContent = `${name} (${level})`;
    names.appendChild(option);
  }
  names.addEventListener('input', () => {
    if (names.value === '') return;
    document.getElementById('level').value = names.value;
    page.editedSettings.add('level');
  });
  submit('settings', async () => {
    // As the player left them, before an answer redraws them.
    const value = (id) => document.getElementById(id).value;
    const lines = settingLines(page.lastState && page.lastState.play,
                               {level: value('level'), players: value('players'),
                                color: value('color')});
    page.editedSettings.clear();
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
    if (page.selected === null || onControl) return;
    page.selected = null;
    if (page.lastState) render(page.lastState);
  });
}

// Events of the stream are the page's news. They are published from
// several threads of the display, and the server may hand them on out of
// that order: a state older than the one shown is dropped. When no news
// came for a while the page asks for the state itself, so that a stalled
// stream never leaves a stale board (the stream reconnects by itself).
const QUIET_MS = 1500;

function take(state) {
  page.lastNews = Date.now();
  if (page.lastState && state.version <= page.lastState.version) return;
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
    if (Date.now() - page.lastNews < QUIET_MS) return;
    try {
      const headers = TOKEN ? {'X-Tessaly-Token': TOKEN} : {};
      const state = await (await fetch('/state', {headers})).json();
      if (page.lastState && state.version > page.lastState.version) {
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

#!/usr/bin/env python3
"""The play mode of tessaly-display against a hostile or unlucky user.

Each case starts the display with --play and the real game, on 127.0.0.1:

- forged: another local process sends a whole forged game to the game port
  the display was given; the page must go on showing the game it started,
  and offer only that game's moves.
- failed_load: after six half-moves a missing and a malformed saved game
  are loaded; the game keeps its game, and so does the page's record.
- stops_reading: the game stops reading its input (it is stopped by a
  signal); the page must keep answering and say that the game does not
  answer, and SIGTERM must end the display and the game within seconds.
- killed_display: the display is killed outright while the game thinks;
  the game ends with it, and nothing is left in the temporary folder.
- config_is_a_pipe: a named pipe stands where the configuration file
  would be; neither the display nor the game waits on it.

Usage: play_hostile_test.py <tessaly-display> <work-dir> <case>
"""

import http.client
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time

HOST = '127.0.0.1'
WAIT = 10.0        # every wait for the display or the game ends after this
POLL_EVERY = 0.05
REQUEST_TIMEOUT = 5.0
# A small board and a fast computer, so that half-moves come at once.
CONFIG = 'BOARD_X_DIM 5\nBOARD_Y_DIM 3\nNUM_LIFE_STONES 1\nRANDOM_SEED 7\nCOMPUTER_LEVEL 300\n'


def free_port():
    with socket.socket() as s:
        s.bind((HOST, 0))
        return s.getsockname()[1]


class Display:
    def __init__(self, binary, work_dir, game_port, options=(), env=None):
        self.out_path = os.path.join(work_dir, 'display.out')
        self.err_path = os.path.join(work_dir, 'display.err')
        with open(self.out_path, 'wb') as out, open(self.err_path, 'wb') as err:
            self.child = subprocess.Popen(
                [binary, '--play', '--http-port=0', f'--game-port={game_port}', '--', *options],
                cwd=work_dir, stdin=subprocess.DEVNULL, stdout=out, stderr=err, env=env)
        deadline = time.monotonic() + WAIT
        page = None
        while page is None and time.monotonic() < deadline:
            with open(self.out_path) as f:
                page = re.search(r'board page at http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+)',
                                 f.read())
            time.sleep(POLL_EVERY)
        if page is None:
            self.stop()
            raise AssertionError('the display did not start: ' + self.errors())
        self.port = int(page.group(1))
        self.token = page.group(2)

    def errors(self):
        with open(self.err_path, errors='replace') as f:
            return f.read()

    def request(self, method, path, body=None, token=True):
        connection = http.client.HTTPConnection(HOST, self.port, timeout=REQUEST_TIMEOUT)
        headers = {'Host': f'{HOST}:{self.port}', 'Content-Type': 'text/plain'}
        if token:
            headers['X-Tessaly-Token'] = self.token
        try:
            connection.request(method, path, body=body, headers=headers)
            response = connection.getresponse()
            return response.status, response.read().decode()
        finally:
            connection.close()

    def play(self):
        status, text = self.request('GET', '/state')
        assert status == 200, (status, text)
        return json.loads(text)['play']

    def act(self, body):
        return self.request('POST', '/action', body)

    def wait_for(self, test, what):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            play = self.play()
            if test(play):
                return play
            time.sleep(POLL_EVERY)
        raise AssertionError(f'waiting for {what}: {json.dumps(self.play())[:600]}')

    def game_pid(self):
        """The game the display started: its only child."""
        path = f'/proc/{self.child.pid}/task/{self.child.pid}/children'
        with open(path) as f:
            children = f.read().split()
        assert len(children) == 1, children
        return int(children[0])

    def stop(self):
        if self.child.poll() is None:
            self.child.send_signal(signal.SIGTERM)
            try:
                self.child.wait(WAIT)
            except subprocess.TimeoutExpired:
                self.child.kill()
                self.child.wait()


def human_to_move(play):
    return play['humanToMove'] and play['waiting']


def place(display, count):
    """Places count stones for White, each answered by the computer."""
    for _ in range(count):
        play = display.wait_for(human_to_move, 'the player to move')
        move = play['moves'][0][4]
        status, text = display.act(f'move {move} {play["moveNr"]}')
        assert status == 200, text
        display.wait_for(lambda p, n=play['moveNr']: p['moveNr'] >= n + 2 and human_to_move(p),
                         'the computer\'s answer')


def forged(display, game_port):
    place(display, 1)
    _, text = display.request('GET', '/state')
    whole = json.loads(text)
    before = whole['play']
    assert before['moveNr'] == 2 and before['setup'], before
    # A full board of black stacks, a status that says the movement phase.
    lines = ['C']
    for y in range(3):
        for x in range(5):
            lines.append(f'S {x} {y} 1 1 0')
    lines += ['TMove (2/2) WHITE is moving', 'D', 'L -1 -1 -1 -1']
    try:
        with socket.create_connection((HOST, game_port), timeout=2) as link:
            link.sendall(('\n'.join(lines) + '\n').encode())
            time.sleep(0.5)
    except OSError:
        pass  # nothing listens there: the forgery reaches nobody
    time.sleep(0.5)
    _, text = display.request('GET', '/state')
    now = json.loads(text)
    for key in whole:
        if key not in ('version', 'play'):
            assert now[key] == whole[key], f'the page\'s {key} changed: {now[key]}'
    after = now['play']
    for key in ('cells', 'moves', 'moveNr', 'maxMoveNr', 'setup', 'history'):
        assert after[key] == before[key], f'{key} changed: {after[key]} against {before[key]}'
    assert all(m[0] < 0 for m in after['moves']), 'only placements are offered in setup'
    # The game started by the display still plays.
    place(display, 1)
    assert display.play()['moveNr'] == 4


def failed_load(display, work_dir):
    place(display, 3)
    before = display.play()
    assert before['maxMoveNr'] == 6 and len(before['history']) == 7, before['history']
    with open(os.path.join(work_dir, 'bad.klg'), 'w') as f:
        f.write('this is no saved game\n' * 3)
    for name in ('missing', 'bad'):
        shown = len(display.play()['messages'])
        status, text = display.act(f'load {name}')
        assert status == 200, text
        play = display.wait_for(
            lambda p, n=shown: p['waiting'] and any(m[2] for m in p['messages'][n:]),
            f'the refusal of {name}')
        assert play['maxMoveNr'] == 6, play['maxMoveNr']
        assert play['history'] == before['history'], f'{name}: the record changed'
        assert play['cells'] == before['cells'], f'{name}: the board changed'


def stops_reading(display):
    place(display, 1)
    game = display.game_pid()
    os.kill(game, signal.SIGSTOP)
    try:
        status, text = display.act('level 5')
        assert status == 200, text
        # The page answers meanwhile and says what is wrong.
        play = display.wait_for(lambda p: not p['answering'], 'the game shown as not answering')
        assert play['child'] == 'running'
        status, page = display.request('GET', '/', token=False)
        assert status == 200 and '<html' in page, status
        started = time.monotonic()
        display.child.send_signal(signal.SIGTERM)
        code = display.child.wait(WAIT)
        print(f'the display ended {time.monotonic() - started:.1f} s after SIGTERM')
        assert code == 0, code
        assert re.search(r'the game program ended \(exit status \d+\)', display.errors()), \
            display.errors()
        # The game is gone: the display reaped it before it ended.
        assert not os.path.exists(f'/proc/{game}'), 'the game lives on'
    finally:
        try:
            os.kill(game, signal.SIGKILL)
        except ProcessLookupError:
            pass


def ended(pid):
    """The process is gone, or a zombie that nobody has reaped yet."""
    try:
        with open(f'/proc/{pid}/stat') as f:
            return f.read().rsplit(')', 1)[1].split()[0] == 'Z'
    except FileNotFoundError:
        return True


def killed_display(display, tmp_dir):
    # The computer plays both sides from a random start, at a level it
    # cannot finish a move in.
    display.wait_for(lambda p: p['known'] and not p['setup'] and not p['waiting'],
                     'the computer thinking')
    game = display.game_pid()
    display.child.kill()
    display.child.wait(WAIT)
    deadline = time.monotonic() + WAIT
    while not ended(game) and time.monotonic() < deadline:
        time.sleep(POLL_EVERY)
    assert ended(game), 'the game runs on after the display was killed'
    assert os.listdir(tmp_dir) == [], os.listdir(tmp_dir)


def config_is_a_pipe(display):
    play = display.wait_for(lambda p: p['known'] and human_to_move(p), 'the game\'s first state')
    # The game played with its defaults: the standard board.
    assert (play['xdim'], play['ydim']) == (11, 5), (play['xdim'], play['ydim'])
    display.child.send_signal(signal.SIGTERM)
    assert display.child.wait(WAIT) == 0


def main():
    binary, work_dir, case = sys.argv[1:4]
    shutil.rmtree(work_dir, ignore_errors=True)
    os.makedirs(work_dir)
    config = os.path.join(work_dir, 'tessaly.cfg')
    options, env = [], None
    tmp_dir = os.path.join(work_dir, 'tmp')
    if case == 'config_is_a_pipe':
        os.mkfifo(config)
    elif case == 'killed_display':
        with open(config, 'w') as f:
            f.write('SETUP_MODE 1\n')
        options = ['-players=0', '-level=100000000']
        os.makedirs(tmp_dir)
        env = dict(os.environ, TMPDIR=tmp_dir)
    else:
        with open(config, 'w') as f:
            f.write(CONFIG)
    game_port = free_port()
    display = Display(os.path.abspath(binary), work_dir, game_port, options, env)
    try:
        if case == 'forged':
            forged(display, game_port)
        elif case == 'failed_load':
            failed_load(display, work_dir)
        elif case == 'stops_reading':
            stops_reading(display)
        elif case == 'killed_display':
            killed_display(display, tmp_dir)
        elif case == 'config_is_a_pipe':
            config_is_a_pipe(display)
        else:
            raise SystemExit(f'unknown case {case}')
    except AssertionError:
        sys.stderr.write(display.errors())
        raise
    finally:
        display.stop()
    print(f'play {case}: all checks passed')


if __name__ == '__main__':
    main()

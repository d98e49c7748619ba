#!/usr/bin/env python3
"""Two real games and idle connections on the display's game port.

Idle connections are opened on the game port first; then a game starts and
must be shown at once. A second game starts while the first is still
connected: the page must show the second game from its first update, and
the first game must go on without blocking (it plays a move and quits)
while its lines no longer reach the page.

Usage: second_game_test.py <tessaly-display> <tessaly> <work-dir>
"""

import json
import os
import re
import socket
import subprocess
import sys
import threading
import time
import urllib.request

HOST = '127.0.0.1'
WAIT = 10.0        # every wait for the display or a game ends after this
POLL_EVERY = 0.02
IDLE_CONNECTIONS = 6


def status(move_nr, max_move_nr, player):
    return f'Move ({move_nr}/{max_move_nr}) {player} is moving'


class Process:
    """A child whose standard output is collected on a thread of its own."""

    def __init__(self, args, cwd=None):
        self.child = subprocess.Popen(args, cwd=cwd, stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.out = ''
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in iter(self.child.stdout.readline, b''):
            with self.lock:
                self.out += line.decode(errors='replace')

    def output(self):
        with self.lock:
            return self.out

    def type(self, line):
        self.child.stdin.write((line + '\n').encode())
        self.child.stdin.flush()

    def wait_for_output(self, pattern):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            found = re.search(pattern, self.output())
            if found:
                return found
            time.sleep(POLL_EVERY)
        raise AssertionError(f'no {pattern!r} in the output:\n{self.output()}')

    def finish(self):
        """The exit status, or 'hung' after WAIT (the child is killed)."""
        try:
            return self.child.wait(WAIT)
        except subprocess.TimeoutExpired:
            self.child.kill()
            self.child.wait()
            return 'hung'


def read_state(http_port):
    with urllib.request.urlopen(f'http://{HOST}:{http_port}/state', timeout=WAIT) as reply:
        return json.loads(reply.read())


def wait_for_state(http_port, test, what):
    deadline = time.monotonic() + WAIT
    state = None
    while time.monotonic() < deadline:
        state = read_state(http_port)
        if test(state):
            return state
        time.sleep(POLL_EVERY)
    raise AssertionError(f'the page never showed {what}; last state: {state}')


def start_game(binary, work_dir, name, game_port):
    directory = os.path.join(work_dir, name)
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, 'tessaly.cfg'), 'w') as config:
        config.write(f'NUM_HUMAN_PLAYERS 2\nSETUP_MODE 0\nGUI 1\nGUI_PORT {game_port}\n')
    return Process([os.path.abspath(binary)], cwd=directory)


def stones(state):
    return sum(cell[2] for cell in state['cells'])


def run(display_binary, game_binary, work_dir):
    display = Process([display_binary, '--game-port=0', '--http-port=0'])
    games = []
    idle = []
    try:
        http_port = int(display.wait_for_output(r'board page at http://127\.0\.0\.1:(\d+)/')
                        .group(1))
        game_port = int(display.wait_for_output(r'waiting for the game on 127\.0\.0\.1:(\d+)')
                        .group(1))

        # Step 1. Idle connections first; the game that follows is shown at
        # once all the same.
        for _ in range(IDLE_CONNECTIONS):
            idle.append(socket.create_connection((HOST, game_port), timeout=WAIT))
        first = start_game(game_binary, work_dir, 'first', game_port)
        games.append(first)
        first.wait_for_output('Connection to GUI successfully established!')
        wait_for_state(http_port, lambda s: s['connected'] and
                       s['status'] == status(0, 0, 'WHITE'), "the first game's start")
        first.type('f3')
        wait_for_state(http_port, lambda s: s['status'] == status(1, 1, 'BLACK') and
                       stones(s) == 1, "the first game's placement")

        # Step 2. A second game takes over from its first update, on a clear
        # board.
        second = start_game(game_binary, work_dir, 'second', game_port)
        games.append(second)
        second.wait_for_output('Connection to GUI successfully established!')
        wait_for_state(http_port, lambda s: s['connected'] and stones(s) == 0 and
                       s['status'] == status(0, 0, 'WHITE'), "the second game's start")

        # Step 3. The first game is not held up: it plays on and quits, and
        # the page stays with the second game.
        first.type('c5')
        first.type('/stop')
        first.type('/quit')
        code = first.finish()
        assert code == 0, f'the first game ended with {code}:\n{first.output()}'
        state = read_state(http_port)
        assert state['status'] == status(0, 0, 'WHITE') and stones(state) == 0, state

        second.type('e2')
        wait_for_state(http_port, lambda s: s['status'] == status(1, 1, 'BLACK') and
                       stones(s) == 1, "the second game's placement")
        second.type('/stop')
        second.type('/quit')
        code = second.finish()
        assert code == 0, f'the second game ended with {code}:\n{second.output()}'
        wait_for_state(http_port, lambda s: not s['connected'], 'the end of the second game')
        # The idle connections are closed by the display, not kept.
        for connection in idle:
            connection.settimeout(WAIT)
            assert connection.recv(64) == b'', 'an idle connection got data'
        # The display logs a closed connection after closing it, so its lines
        # may still be on their way through the pipe.
        display.wait_for_output('a newer game connection took over')
        display.wait_for_output('sent no valid line')
    finally:
        for connection in idle:
            connection.close()
        for game in games:
            if game.child.poll() is None:
                game.child.kill()
                game.child.wait()
        display.child.terminate()
        display_code = display.finish()
    assert display_code == 0, f'the display ended with {display_code}'


def main():
    if len(sys.argv) != 4:
        print(__doc__.splitlines()[-1], file=sys.stderr)
        return 2
    run(*sys.argv[1:])
    print('second game test: all checks passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Memory benchmark of tessaly-display's event streams, on 127.0.0.1 only.

Opens many event streams whose clients read nothing after their request,
plays a fake game of many board updates into the display, and prints the
display's resident memory before, at its highest and a few seconds after
the streams closed, with the times of a GET /state now and then. No figure
is asserted; compare runs on one machine.

Every loop is bounded by its count and every wait by its time-out.

Usage: stream_memory_bench.py <tessaly-display> [--streams N] [--updates N]
"""

import argparse
import os
import re
import socket
import statistics
import subprocess
import time

HOST = '127.0.0.1'
START_TIMEOUT = 10.0
REQUEST_TIMEOUT = 10.0
SETTLE = 3.0           # after the streams closed, for the sweep to run
ASK_EVERY = 50         # updates between two GET /state
STREAM_RECEIVE_BUFFER = 4096


def resident_mb(pid):
    with open(f'/proc/{pid}/status') as status:
        for line in status:
            if line.startswith('VmRSS:'):
                return int(line.split()[1]) / 1024
    return 0.0


def read_ports(proc):
    deadline = time.monotonic() + START_TIMEOUT
    out = ''
    while time.monotonic() < deadline and 'waiting for the game' not in out:
        data = os.read(proc.stdout.fileno(), 4096).decode()
        if not data:
            break
        out += data
    page = re.search(r'board page at http://127\.0\.0\.1:(\d+)/', out)
    game = re.search(r'waiting for the game on 127\.0\.0\.1:(\d+)', out)
    if not page or not game:
        raise RuntimeError('the display did not start: ' + out)
    return int(page.group(1)), int(game.group(1))


def board(k, total):
    """A whole standard board of stacks that changes with k, and its status."""
    lines = ['C']
    for y in range(5):
        for x in range(11):
            lines.append(f'S {x} {y} {1 + (x + y + k) % 3} {(x + k) % 2} 0')
    lines += [f'TMove ({k}/{total}) WHITE is moving', 'D']
    return ('\n'.join(lines) + '\n').encode()


def timed_state(port):
    started = time.monotonic()
    with socket.create_connection((HOST, port), timeout=REQUEST_TIMEOUT) as sock:
        sock.sendall(b'GET /state HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nConnection: close\r\n\r\n'
                     % port)
        while sock.recv(65536):
            pass
    return time.monotonic() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('binary')
    parser.add_argument('--streams', type=int, default=100)
    parser.add_argument('--updates', type=int, default=4000)
    args = parser.parse_args()
    proc = subprocess.Popen([args.binary, '--game-port=0', '--http-port=0'],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    streams = []
    try:
        http_port, game_port = read_ports(proc)
        game = socket.create_connection((HOST, game_port), timeout=REQUEST_TIMEOUT)
        game.sendall(board(0, args.updates))
        time.sleep(0.5)
        before = resident_mb(proc.pid)
        for _ in range(args.streams):
            sock = socket.socket()
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, STREAM_RECEIVE_BUFFER)
            sock.settimeout(REQUEST_TIMEOUT)
            sock.connect((HOST, http_port))
            sock.sendall(b'GET /events HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n' % http_port)
            streams.append(sock)
        highest = resident_mb(proc.pid)
        times = []
        for k in range(1, args.updates + 1):
            game.sendall(board(k, args.updates))
            if k % ASK_EVERY == 0:
                times.append(timed_state(http_port))
                highest = max(highest, resident_mb(proc.pid))
            time.sleep(0.001)
        time.sleep(1.0)
        highest = max(highest, resident_mb(proc.pid))
        for sock in streams:
            sock.close()
        streams = []
        time.sleep(SETTLE)
        after = resident_mb(proc.pid)
        print(f'{args.streams} streams that read nothing, {args.updates} updates: resident '
              f'{before:.0f} MB before, {highest:.0f} MB at most, {after:.0f} MB after they '
              f'closed; GET /state median {statistics.median(times) * 1000:.1f} ms, '
              f'max {max(times) * 1000:.1f} ms')
        game.close()
    finally:
        for sock in streams:
            sock.close()
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""tessaly-display under a descriptor limit of 200, on 127.0.0.1 only.

Opens more event streams than the server takes and then more idle
connections than the limit allows, and asks for /state a few times: each
request must be answered at once, not only after the idle connections have
run into their 5 s deadline (which is why the wait for one answer is 3 s).
Idle connections start their head and never finish it. Every loop is
bounded by its count and every wait by its time-out.

Usage: descriptor_limit_test.py <tessaly-display>
"""

import os
import re
import resource
import select
import socket
import subprocess
import sys
import time

HOST = '127.0.0.1'
DESCRIPTOR_LIMIT = 200
STREAMS = 150
IDLE = 300
ASKS = 5
START_TIMEOUT = 10.0
ANSWER_TIMEOUT = 3.0


def limit_descriptors():
    resource.setrlimit(resource.RLIMIT_NOFILE, (DESCRIPTOR_LIMIT, DESCRIPTOR_LIMIT))


def read_ports(proc):
    deadline = time.monotonic() + START_TIMEOUT
    text = ''
    while time.monotonic() < deadline:
        ready, _, _ = select.select([proc.stdout], [], [], 0.5)
        if ready:
            data = os.read(proc.stdout.fileno(), 4096).decode()
            if not data:
                break
            text += data
            page = re.search(r'board page at http://127\.0\.0\.1:(\d+)/', text)
            if page and 'waiting for the game' in text:
                return int(page.group(1))
    raise RuntimeError('the display did not start: ' + text)


def connect(port):
    try:
        return socket.create_connection((HOST, port), timeout=ANSWER_TIMEOUT)
    except OSError:
        return None


def status_of(sock, request):
    """The status of the answer to request on sock, or None within the time-out."""
    try:
        sock.sendall(request)
        data = b''
        deadline = time.monotonic() + ANSWER_TIMEOUT
        while b'\r\n' not in data and time.monotonic() < deadline:
            chunk = sock.recv(4096)
            if not chunk:
                break
            data += chunk
        match = re.match(rb'HTTP/1\.1 (\d+)', data)
        return int(match.group(1)) if match else None
    except OSError:
        return None


def main():
    binary = sys.argv[1]
    # The test's own sockets need more than the display may have.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    wanted = STREAMS + IDLE + 100
    if soft < wanted:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(wanted, hard), hard))
    proc = subprocess.Popen([binary, '--game-port=0', '--http-port=0'], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, preexec_fn=limit_descriptors)
    held = []
    failures = []
    try:
        port = read_ports(proc)
        host = b'Host: 127.0.0.1:%d\r\n' % port
        opened = refused = 0
        for _ in range(STREAMS):
            sock = connect(port)
            if sock is None:
                continue
            status = status_of(sock, b'GET /events HTTP/1.1\r\n' + host + b'\r\n')
            if status == 200:
                opened += 1
                held.append(sock)
            else:
                refused += 1
                sock.close()
        if opened == 0 or refused == 0:
            failures.append('streams: %d opened, %d refused; the limit should leave room for '
                            'requests' % (opened, refused))
        for _ in range(IDLE):
            sock = connect(port)
            if sock is None:
                continue
            try:
                sock.sendall(b'GET /state HTTP/1.1\r\n')
            except OSError:
                pass
            held.append(sock)
        answered = 0
        for k in range(ASKS):
            sock = connect(port)
            status = status_of(sock, b'GET /state HTTP/1.1\r\n' + host +
                               b'Connection: close\r\n\r\n') if sock else None
            if sock:
                sock.close()
            if status == 200:
                answered += 1
            else:
                failures.append('/state number %d: %s' % (k, status))
        print('%d streams opened, %d refused; %d idle connections; /state answered %d of %d'
              % (opened, refused, IDLE, answered, ASKS))
    finally:
        for sock in held:
            sock.close()
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())

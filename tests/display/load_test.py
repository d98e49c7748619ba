#!/usr/bin/env python3
"""Load benchmark of tessaly-display's page server, on 127.0.0.1 only.

Starts the display on free ports, plays a fake game into it, and holds at
once many open event streams and many slow-header clients (each sends its
request head one header line every few seconds and never finishes it; when
the server closes it, it connects again). Meanwhile it sends a number of
board updates and, after each, times one GET /state and one GET / on a fresh
connection and waits until every open stream has received the update.

Prints the figures. The full run also says whether they reach the goal:
every stream opened and received every update, no request timed out, and
the median /state time is within --goal-ms. The smoke run (--smoke) uses
small counts and checks only that every stream received every update and
every request was answered; it asserts no time.

With --slow 1000 the slow clients and the streams together hold more
connections than the server takes (900); the page must still be answered.

Every loop is bounded: by its count, by the deadline of one step, and by
the deadline of the whole run.

Usage: load_test.py <tessaly-display> [--smoke] [--streams N] [--slow N]
                    [--updates N] [--interval S] [--goal-ms MS]
"""

import argparse
import asyncio
import json
import re
import statistics
import sys
import time

HOST = '127.0.0.1'
START_TIMEOUT = 10.0      # the display prints its ports
CONNECT_TIMEOUT = 10.0    # one connection is set up
REQUEST_TIMEOUT = 10.0    # one GET is answered in full
DELIVERY_TIMEOUT = 10.0   # every stream has an update
SLOW_LINE_EVERY = 3.0     # a slow client sends one header line this often
MAX_SLOW_LINES = 100      # and gives up after this many on one connection
RECONNECT_PAUSE = 0.1     # between two connections of one slow client
STREAM_BATCH = 50         # streams opened at once, to stay within the backlog
STOP_TIMEOUT = 10.0


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('binary')
    parser.add_argument('--smoke', action='store_true',
                        help='small counts, no verdict on time')
    parser.add_argument('--streams', type=int)
    parser.add_argument('--slow', type=int)
    parser.add_argument('--updates', type=int)
    parser.add_argument('--interval', type=float,
                        help='seconds between two board updates')
    parser.add_argument('--goal-ms', type=float, default=100.0)
    args = parser.parse_args()
    full = {'streams': 200, 'slow': 50, 'updates': 20, 'interval': 0.5}
    smoke = {'streams': 20, 'slow': 5, 'updates': 5, 'interval': 0.05}
    for key, value in (smoke if args.smoke else full).items():
        if getattr(args, key) is None:
            setattr(args, key, value)
    return args


class Stream:
    """One open event stream and the statuses it has received."""

    def __init__(self):
        self.status = None      # HTTP status of the answer, None before it
        self.seen = set()       # status texts of the boards received
        self.changed = asyncio.Event()
        self.closed = False


def take_events(stream, text):
    """Takes the complete events of text; returns the unfinished rest."""
    while '\n\n' in text:
        event, text = text.split('\n\n', 1)
        data = [line[6:] for line in event.split('\n') if line.startswith('data: ')]
        if data:
            board = json.loads('\n'.join(data))
            stream.seen.add(board['status'])
            stream.changed.set()
    return text


async def read_stream(port, stream):
    try:
        reader, writer = await asyncio.wait_for(asyncio.open_connection(HOST, port),
                                                CONNECT_TIMEOUT)
    except (OSError, asyncio.TimeoutError):
        stream.status = 'no connection'
        stream.changed.set()
        return
    try:
        writer.write(b'GET /events HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n'
                     b'Accept: text/event-stream\r\n\r\n' % port)
        head = await asyncio.wait_for(reader.readuntil(b'\r\n\r\n'), REQUEST_TIMEOUT)
        stream.status = int(head.split(b' ', 2)[1])
        chunked = b'transfer-encoding: chunked' in head.lower()
        text = ''
        # Ends when the server closes the stream or the run cancels it.
        while True:
            if chunked:
                size = int((await reader.readline()).strip() or b'0', 16)
                if size == 0:
                    break
                data = await reader.readexactly(size + 2)
                data = data[:-2]
            else:
                data = await reader.read(65536)
                if not data:
                    break
            text = take_events(stream, text + data.decode())
    except (OSError, asyncio.TimeoutError, asyncio.IncompleteReadError, ValueError):
        if stream.status is None:
            stream.status = 'no answer'
    finally:
        stream.closed = True
        stream.changed.set()
        writer.close()


async def slow_client(port, stop, closed_after):
    """Keeps one slow-header connection open until stop."""
    while not stop.is_set():
        try:
            reader, writer = await asyncio.wait_for(asyncio.open_connection(HOST, port),
                                                    CONNECT_TIMEOUT)
        except (OSError, asyncio.TimeoutError):
            await asyncio.sleep(RECONNECT_PAUSE)
            continue
        started = time.monotonic()
        try:
            writer.write(b'GET /state HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n' % port)
            for line in range(MAX_SLOW_LINES):
                try:
                    data = await asyncio.wait_for(reader.read(4096), SLOW_LINE_EVERY)
                    # The server closed the connection (or answered it).
                    closed_after.append(time.monotonic() - started)
                    break
                except asyncio.TimeoutError:
                    if stop.is_set():
                        break
                    writer.write(b'X-Slow-%d: still coming\r\n' % line)
        except OSError:
            closed_after.append(time.monotonic() - started)
        finally:
            writer.close()
        await asyncio.sleep(RECONNECT_PAUSE)


async def timed_get(port, target):
    """Seconds until the whole answer to GET target is in, or None."""
    started = time.monotonic()
    try:
        reader, writer = await asyncio.wait_for(asyncio.open_connection(HOST, port),
                                                REQUEST_TIMEOUT)
    except (OSError, asyncio.TimeoutError):
        return None
    try:
        writer.write(b'GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nConnection: close\r\n\r\n'
                     % (target.encode(), port))
        answer = await asyncio.wait_for(reader.read(-1), REQUEST_TIMEOUT - (
            time.monotonic() - started))
        if not answer.startswith(b'HTTP/1.1 200'):
            return None
        return time.monotonic() - started
    except (OSError, asyncio.TimeoutError, ValueError):
        return None
    finally:
        writer.close()


def update_lines(k, total):
    """Board update k: one more white stone and its status line."""
    x, y = 2 + k % 7, 1 + k % 3
    return f'S {x} {y} 1 0 0\nTMove ({k}/{total}) WHITE is moving\nD\n'


async def wait_for_delivery(streams, status):
    deadline = time.monotonic() + DELIVERY_TIMEOUT
    for stream in streams:
        while status not in stream.seen and not stream.closed:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            stream.changed.clear()
            try:
                await asyncio.wait_for(stream.changed.wait(), left)
            except asyncio.TimeoutError:
                return


def ms(seconds):
    return f'{seconds * 1000:.1f} ms'


def describe(times):
    done = [t for t in times if t is not None]
    text = f'{len(done)} of {len(times)} answered'
    if done:
        text += (f', median {ms(statistics.median(done))}, max {ms(max(done))}')
    return text


async def run(args):
    display = await asyncio.create_subprocess_exec(
        args.binary, '--game-port=0', '--http-port=0', stdout=asyncio.subprocess.PIPE,
        stderr=asyncio.subprocess.DEVNULL)
    tasks = []
    try:
        out = ''
        deadline = time.monotonic() + START_TIMEOUT
        while not (re.search(r'board page at http://127\.0\.0\.1:(\d+)/', out) and
                   re.search(r'waiting for the game on 127\.0\.0\.1:(\d+)', out)):
            line = await asyncio.wait_for(display.stdout.readline(),
                                          max(0.0, deadline - time.monotonic()))
            if not line:
                raise RuntimeError('the display ended before it printed its ports')
            out += line.decode()
        http_port = int(re.search(r'board page at http://127\.0\.0\.1:(\d+)/', out).group(1))
        game_port = int(re.search(r'waiting for the game on 127\.0\.0\.1:(\d+)', out).group(1))

        # Step 1. The game and its first board.
        _, game = await asyncio.wait_for(asyncio.open_connection(HOST, game_port),
                                         CONNECT_TIMEOUT)
        first = f'Move (0/{args.updates}) WHITE is moving'
        game.write(f'C\nL -1 -1 -1 -1\nN -1 -1 -1 -1\nT{first}\nD\n'.encode())
        await game.drain()

        # Step 2. The event streams, each until it has the first board.
        streams = [Stream() for _ in range(args.streams)]
        for at in range(0, len(streams), STREAM_BATCH):
            batch = streams[at:at + STREAM_BATCH]
            tasks += [asyncio.ensure_future(read_stream(http_port, s)) for s in batch]
            await wait_for_delivery(batch, first)
        open_streams = [s for s in streams if s.status == 200 and not s.closed]
        refused = {}
        for s in streams:
            if s not in open_streams:
                refused[str(s.status)] = refused.get(str(s.status), 0) + 1

        # Step 3. The slow-header clients, given a moment to take hold.
        stop = asyncio.Event()
        closed_after = []
        tasks += [asyncio.ensure_future(slow_client(http_port, stop, closed_after))
                  for _ in range(args.slow)]
        await asyncio.sleep(1.0)

        # Step 4. The updates; after each, the timed requests and delivery.
        state_times, page_times, received = [], [], []
        for k in range(1, args.updates + 1):
            game.write(update_lines(k, args.updates).encode())
            await game.drain()
            state_times.append(await timed_get(http_port, '/state'))
            page_times.append(await timed_get(http_port, '/'))
            status = f'Move ({k}/{args.updates}) WHITE is moving'
            await wait_for_delivery(open_streams, status)
            received.append(sum(status in s.seen for s in open_streams))
            await asyncio.sleep(args.interval)
        stop.set()
        game.write(b'Q\n')
        game.close()
    finally:
        for task in tasks:
            task.cancel()
        await asyncio.gather(*tasks, return_exceptions=True)
        if display.returncode is None:
            display.terminate()
            try:
                await asyncio.wait_for(display.wait(), STOP_TIMEOUT)
            except asyncio.TimeoutError:
                display.kill()
                await display.wait()

    # Step 5. The figures.
    every = sum(all(f'Move ({k}/{args.updates}) WHITE is moving' in s.seen
                    for k in range(1, args.updates + 1)) for s in open_streams)
    print(f'event streams: {len(open_streams)} of {args.streams} open'
          + (f', refused {refused}' if refused else ''))
    print(f'slow-header clients: {args.slow}; connections closed by the server: '
          f'{len(closed_after)}' + (f', after median {statistics.median(closed_after):.1f} s'
                                    if closed_after else ''))
    print(f'GET /state: {describe(state_times)}')
    print(f'GET /: {describe(page_times)}')
    print(f'board updates: {args.updates}; streams that received each: '
          f'{min(received) if received else 0} at the least; every update: {every}')

    delivered = (len(open_streams) == args.streams and every == args.streams and
                 None not in state_times and None not in page_times)
    if args.smoke:
        print('smoke run: ' + ('every stream and request served' if delivered else 'FAILED'))
        return 0 if delivered else 1
    done = [t for t in state_times if t is not None]
    fast = bool(done) and statistics.median(done) * 1000 <= args.goal_ms
    reached = delivered and fast
    print(f'goal (every stream gets every update, /state median within '
          f'{args.goal_ms:.0f} ms): ' + ('reached' if reached else 'NOT reached'))
    return 0 if reached else 1


def main():
    args = parse_args()
    budget = 60.0 + args.updates * (args.interval + 2 * REQUEST_TIMEOUT + DELIVERY_TIMEOUT)
    try:
        return asyncio.run(asyncio.wait_for(run(args), budget))
    except asyncio.TimeoutError:
        print(f'load test: the run took longer than {budget:.0f} s', file=sys.stderr)
        return 1


if __name__ == '__main__':
    sys.exit(main())

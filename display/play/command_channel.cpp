/*
 * Writes queued lines to a descriptor from a thread of its own. SendCommandLine adds to the queue
 * and WriteLines takes from it, both under Mutex, which is released during the poll and the write.
 * StartCommandChannel comes first, on a fresh CommandChannel, and CloseCommandChannel must come
 * before the channel is destroyed, as a std::thread not yet joined would end the program.
 */
#include "display/play/command_channel.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace {
// The writer looks at the clock and the closing flag this often while the
// game does not read.
constexpr int POLL_MS = 50;

void WriteLines(CommandChannel& c) {
  // A game that has gone answers the write with EPIPE; the signal that
  // comes with it is held on this thread, whatever the program does with it.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  std::unique_lock<std::mutex> lock(c.Mutex);
  for (;;) {
    c.Wake.wait_for(lock, std::chrono::milliseconds(POLL_MS),
                    [&c] { return !c.Lines.empty() || c.ClosingFlag; });
    // While closing, the thread stops once nothing waits, the pipe is broken or CloseBy has
    // passed, even in the middle of a line.
    if (c.ClosingFlag &&
        (c.Lines.empty() || c.BrokenFlag || std::chrono::steady_clock::now() >= c.CloseBy)) {
      break;
    }
    if (c.Lines.empty() || c.BrokenFlag) continue;
    // Senders may add lines while the lock is open, but only this thread removes them, so the
    // first line is still the same one afterwards.
    const std::string line = c.Lines.front();
    const size_t from = c.WrittenOfFirst;
    lock.unlock();
    // The lock is never held while the game is waited for.
    pollfd ready = {c.Fd, POLLOUT, 0};
    ssize_t wrote = 0;
    int error = 0;
    // On a timeout wrote stays 0, neither branch below applies, and the loop checks the closing
    // time again.
    if (poll(&ready, 1, POLL_MS) > 0) {
      wrote = write(c.Fd, line.data() + from, line.size() - from);
      error = wrote < 0 ? errno : 0;
    }
    lock.lock();
    if (wrote > 0) {
      // After 4 of 10 bytes the next round goes on at byte 4; QueuedBytes keeps counting all 10
      // until the line is done.
      c.WrittenOfFirst += static_cast<size_t>(wrote);
      if (c.WrittenOfFirst == line.size()) {
        c.QueuedBytes -= line.size();
        c.Lines.pop_front();
        c.WrittenOfFirst = 0;
        c.FirstQueuedAt = std::chrono::steady_clock::now();
      }
    } else if (wrote < 0 && error != EAGAIN && error != EWOULDBLOCK && error != EINTR) {
      c.BrokenFlag = 1;
      c.Lines.clear();
      c.QueuedBytes = 0;
      c.WrittenOfFirst = 0;
    }
  }
  close(c.Fd);
  c.Fd = -1;
}
}  // namespace

void StartCommandChannel(CommandChannel& c, int fd) {
  // Set before the thread starts: poll can report room for less than a long line, and a blocking
  // write would then hold the thread past CloseBy.
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  std::lock_guard<std::mutex> lock(c.Mutex);
  c.Fd = fd;
  c.OpenFlag = 1;
  c.Writer = std::thread([&c] { WriteLines(c); });
}

int SendCommandLine(CommandChannel& c, const std::string& line) {
  std::lock_guard<std::mutex> lock(c.Mutex);
  // The 1 is the line feed: with 65530 bytes queued, a line of 5 still fits and one of 6 is
  // refused.
  if (c.BrokenFlag || !c.OpenFlag || c.QueuedBytes + line.size() + 1 > MAX_CHANNEL_BYTES) {
    return 1;
  }
  if (c.Lines.empty()) c.FirstQueuedAt = std::chrono::steady_clock::now();
  c.Lines.push_back(line + '\n');
  c.QueuedBytes += line.size() + 1;
  c.Wake.notify_one();
  return 0;
}

long CommandChannelWaitMs(CommandChannel& c) {
  std::lock_guard<std::mutex> lock(c.Mutex);
  if (c.Lines.empty()) return 0;
  const auto waited = std::chrono::steady_clock::now() - c.FirstQueuedAt;
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
}

void CloseCommandChannel(CommandChannel& c, int drainMs) {
  {
    std::lock_guard<std::mutex> lock(c.Mutex);
    if (!c.OpenFlag) return;
    c.OpenFlag = 0;
    c.ClosingFlag = 1;
    c.CloseBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(drainMs);
    c.Wake.notify_one();
  }
  // Joined without the lock, which the writer needs to finish.
  c.Writer.join();
}

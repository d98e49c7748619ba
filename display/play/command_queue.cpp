#include "display/play/command_queue.h"

#include <utility>

int QueueCommand(CommandQueue& queue, PendingCommand command) {
  command.Id = queue.NextId;
  if (!queue.Send || queue.Send(std::to_string(command.Id) + " " + command.Line) != 0) return 1;
  ++queue.NextId;
  command.SentAt = std::chrono::steady_clock::now();
  queue.Pending.push_back(std::move(command));
  return 0;
}

int MatchReply(CommandQueue& queue, const ProtocolReply& reply, PendingCommand& command) {
  if (reply.Id < 0) return 0;
  size_t at = 0;
  while (at < queue.Pending.size() && queue.Pending[at].Id != reply.Id) ++at;
  if (at == queue.Pending.size()) return 0;
  command = std::move(queue.Pending[at]);
  queue.Pending.erase(queue.Pending.begin(), queue.Pending.begin() + static_cast<long>(at) + 1);
  // The next command's wait for its answer begins now: it was read only
  // after this one was done.
  if (!queue.Pending.empty()) queue.Pending.front().SentAt = std::chrono::steady_clock::now();
  return 1;
}

long LongestQuickWaitMs(const CommandQueue& queue, std::chrono::steady_clock::time_point now) {
  // Only the first command is answered next; a search may take its time.
  if (queue.Pending.empty() || queue.Pending.front().SearchFlag) return 0;
  const auto waited = now - queue.Pending.front().SentAt;
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
}

const PendingCommand* FindPending(const CommandQueue& queue, CommandPurpose purpose) {
  for (const PendingCommand& command : queue.Pending) {
    if (command.Purpose == purpose) return &command;
  }
  return nullptr;
}

// The game's replies as the play session of tessaly-display reads them,
// from anything the game could write: framed, matched to the session's
// commands in turn, read as states, legal moves and evaluations, and shown
// as the page's view; nothing may crash or touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "display/play/game_state.h"
#include "display/play/play_session.h"
#include "display/play/reply_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlaySession session;
  session.Commands.Send = [](const std::string&) { return 0; };
  SessionChildStarted(session);
  ReplyReader reader;
  std::vector<ProtocolReply> done;
  // In two pieces, as a pipe may hand them over.
  const char* text = reinterpret_cast<const char*>(data);
  FeedReplies(reader, text, size / 2, done);
  FeedReplies(reader, text + size / 2, size - size / 2, done);
  for (ProtocolReply& reply : done) {
    GameState state;
    std::string error;
    ReadGameState(reply.Text, state, error);
    // Each reply answers the command the session waits on, whatever it is.
    if (!session.Commands.Pending.empty()) reply.Id = session.Commands.Pending.front().Id;
    SessionTakeReply(session, reply);
    SessionJsonLocked(session);
  }
  return 0;
}

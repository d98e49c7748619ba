/*
 * Checks the page's requests and turns an action request into a call on the play session.
 * AnswerAction tests host and origin, session, token, body size and syntax in that order, so
 * SessionAction runs only after all of them have passed. The resulting state then goes to the
 * shared board, and refusals and results alike are answered with Reply's JSON.
 */
#include "display/web/play_routes.h"

#include <utility>

#include "display/json_writer.h"

namespace {
RouteAnswer Reply(int status, int okFlag, const std::string& text) {
  RouteAnswer answer;
  answer.Status = status;
  JsonWriter w;
  JsonBeginObject(w);
  JsonKey(w, "ok");
  JsonBool(w, okFlag);
  JsonKey(w, "message");
  JsonString(w, text);
  JsonEndObject(w);
  answer.Body = std::move(w.Text);
  return answer;
}
}  // namespace

int CheckRequestOrigin(const RouteRequest& request, int port, RouteAnswer& answer) {
  if (request.Host == nullptr || !HostIsAllowed(*request.Host, port)) {
    answer = Reply(403, 0, "This page is served for 127.0.0.1 only.");
    return 0;
  }
  if (!OriginIsAllowed(request.Origin, port)) {
    answer = Reply(403, 0, "Requests from other pages are refused.");
    return 0;
  }
  return 1;
}

// Returns 1 to let the request through; on 0, answer holds the refusal. A null token turns the
// check off, and only /state and /events are checked. If request.Token is present it decides
// alone: when it is wrong, the query is not tried.
int CheckStateToken(const RouteRequest& request, const char* token, RouteAnswer& answer) {
  if (token == nullptr || (request.Path != "/state" && request.Path != "/events")) return 1;
  if (request.Token != nullptr) {
    if (TokenMatches(token, *request.Token)) return 1;
  } else {
    std::string given;
    if (FindQueryValue(request.Query, "token", given) && TokenMatches(token, given)) return 1;
  }
  answer =
      Reply(403, 0, "The request lacks this page's token; open the address the display printed.");
  return 0;
}

RouteAnswer AnswerAction(PlaySession* session, SharedBoard& shared, const char* token, int port,
                         const RouteRequest& request) {
  RouteAnswer answer;
  if (!CheckRequestOrigin(request, port, answer)) return answer;
  if (session == nullptr) return Reply(409, 0, "This display only watches the game.");
  if (request.Token == nullptr || !TokenMatches(token, *request.Token)) {
    return Reply(403, 0,
                 "The request lacks this page's token; open the address the display printed.");
  }
  if (request.Body.size() > MAX_ACTION_BODY) return Reply(413, 0, "The request is too long.");
  PageAction action;
  std::string error;
  if (!ParsePageAction(request.Body, action, error)) return Reply(400, 0, error);
  std::string message;
  int status = 0;
  {
    // The lock must end with this block: PublishSession takes the same mutex again and would
    // deadlock.
    std::lock_guard<std::mutex> lock(session->Mutex);
    status = SessionAction(*session, action, message);
  }
  // Done after a failed action too; PublishPlay drops the JSON when it is unchanged.
  PublishSession(*session, shared);
  return Reply(status, status == 200, message);
}

void PublishSession(PlaySession& session, SharedBoard& shared) {
  // Under the session's lock, so that the JSON of a later state is never
  // overtaken by that of an earlier one made on another thread.
  std::lock_guard<std::mutex> lock(session.Mutex);
  // Takes the board's mutex while the session's is held, so code holding the board's mutex, such
  // as OnChange, must not lock the session.
  PublishPlay(shared, SessionJsonLocked(session));
}

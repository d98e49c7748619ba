#pragma once

#include <sys/types.h>

#include <csignal>
#include <string>
#include <vector>

// One engine program run as a child process that speaks the game protocol
// on its standard input and output. Every read waits at most until a
// deadline, so an engine that hangs cannot stop the match.

// How a command to an engine ended. Anything but OK, FAILURE and
// STOPPED is a fault of the engine.
enum class ReplyStatus {
  OK,       // "=" and the result
  FAILURE,  // "?" and the code word with its message
  CRASHED,  // the engine closed its output or could not be written to
  TIMEOUT,  // no whole reply before the deadline
  GARBAGE,  // a reply the protocol does not allow
  STOPPED,  // the stop flag was raised while waiting
};

struct EngineReply {
  ReplyStatus Status;
  std::string Text;  // the result or the failure, without the framing
};

struct EngineProcess {
  pid_t Pid = -1;
  int ToEngine = -1;    // the engine's standard input
  int FromEngine = -1;  // the engine's standard output
  std::string Pending;  // output read but not yet taken as a reply
  unsigned NextId = 1;  // the id of the next command
  // Raised to break off a wait (Ctrl-C); may be null.
  const volatile std::sig_atomic_t* Stop = nullptr;
};

// Starts program with args; its standard error goes to /dev/null. The
// engine gets a process group of its own, so that a Ctrl-C at the terminal
// reaches only the runner, and dies with the thread that started it.
// Returns 0, or 1 with the reason in error.
// cpu: the processor the engine is kept on, or -1 for any.
int StartEngine(const std::string& program, const std::vector<std::string>& args,
                EngineProcess& engine, std::string& error, int cpu = -1);

// Sends one command and waits at most timeoutMs for its framed reply.
EngineReply SendCommand(EngineProcess& engine, const std::string& command, int timeoutMs);
// The same in two steps, so that a second command can follow the first
// before its reply is read: the engine answers in order. PostCommand gives
// the command's id, 0 when the engine could not be written to; TakeReply
// waits for the reply to that id.
unsigned PostCommand(EngineProcess& engine, const std::string& command);
EngineReply TakeReply(EngineProcess& engine, unsigned id, int timeoutMs);

// Why the engine ended, once it has ended ("exited with status 1", "killed
// by signal 11"), waiting at most a moment; empty while it still runs.
std::string ExitReason(EngineProcess& engine);

// Kills the engine's process group, reaps it and closes the pipes; safe to
// call on an engine that never started or has already stopped.
void StopEngine(EngineProcess& engine);

// The text of a fault for the report: "crashed", "timed out" and so on.
const char* ReplyStatusText(ReplyStatus status);

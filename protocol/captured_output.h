#pragma once

#include <functional>
#include <string>

// The records and the configuration speak to people on standard output;
// in the protocol that text must not reach the front end unframed. This
// runs work with standard output going to a scratch file and hands back
// what it wrote, so that its messages can be framed as a reply.
std::string CaptureStandardOutput(const std::function<void()>& work);

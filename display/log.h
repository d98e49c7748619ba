#pragma once

#include <cstddef>

// Messages on standard error, one line each, prefixed with the program's
// name. Safe to call from any thread.
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The message followed by the offending line, cut short and with
// unprintable bytes shown as '?', so that no input can garble the log.
void LogLine(const char* line, size_t length, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

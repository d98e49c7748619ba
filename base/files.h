#pragma once

#include <cstdio>
#include <string>

// File helpers. Files are opened in binary modes, so a carriage return
// before a line feed stays part of the line read.

// Returns 0 and the open file, or 1 after printing why (standard output).
// A read mode opens only regular files and directories, without waiting: a
// pipe, a socket or a device is refused at once, with a line on standard
// error that says so.
int FileOpen(const std::string& path, std::FILE*& file, const char* mode);
int FileOpenToRead(const std::string& path, std::FILE*& file);
int FileOpenToWrite(const std::string& path, std::FILE*& file);
void FileClose(std::FILE* file);

// 1 when the open file is a directory. Opening one for reading works and
// reading it gives nothing, so readers ask first to say why they fail.
int FileIsDirectory(std::FILE* file);

// A file written beside the one it replaces and put in its place only when
// it is whole, so that a write that fails part way (a full disk, a file-size
// limit) leaves the old file as it was. Targets that are not regular files
// (a device such as /dev/null, a pipe) are written directly, as before.
struct ReplacingFile {
  std::FILE* File = nullptr;
  std::string TargetPath;
  // Empty when the target is written directly.
  std::string TempPath;
};

// Opens the file that is to become path. Returns 0, or 1 after printing the
// open message of FileOpen for path (standard output).
int FileOpenToReplace(const std::string& path, ReplacingFile& out);
// Flushes, syncs and closes the file and renames it over the target.
// Returns 0, or 1 when any step failed; the temporary file is then removed
// and the target left untouched. Prints nothing.
int FileCommitReplace(ReplacingFile& out);

constexpr int FILE_LINE_TOO_LONG = -2;

// Reads the next line, its line feed included, of at most maxChars
// characters. Returns the number of characters, -1 at the end of the file,
// or FILE_LINE_TOO_LONG after printing the too-long message on standard
// error; the caller decides whether that ends the program.
int FileReadLine(int maxChars, std::string& line, std::FILE* file);

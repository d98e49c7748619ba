#pragma once

#include <cstdio>
#include <string>

// File helpers. Files are opened in binary modes, so a carriage return
// before a line feed stays part of the line read.

// Returns 0 and the open file, or 1 after printing why (standard output).
int FileOpen(const std::string& path, std::FILE*& file, const char* mode);
int FileOpenToRead(const std::string& path, std::FILE*& file);
int FileOpenToWrite(const std::string& path, std::FILE*& file);
void FileClose(std::FILE* file);

constexpr int FILE_LINE_TOO_LONG = -2;

// Reads the next line, its line feed included, of at most maxChars
// characters. Returns the number of characters, -1 at the end of the file,
// or FILE_LINE_TOO_LONG after printing the too-long message on standard
// error; the caller decides whether that ends the program.
int FileReadLine(int maxChars, std::string& line, std::FILE* file);

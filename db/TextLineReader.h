#pragma once
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <vector>

// Reads a text file line by line through one large block buffer, so that long files are not
// read a few bytes at a time. As text mode would, a carriage return before the line feed is
// not part of the line.
class TextLineReader {
 public:
  enum Status { Line, TooLong, End };

  // Lines of more than maxLineBytes bytes (line feed included) are reported as TooLong
  // instead of being read; pass NoLimit to read every line whole.
  static constexpr size_t NoLimit = static_cast<size_t>(-1);
  TextLineReader(FILE* file, size_t maxLineBytes);

  // On Line, `line` holds the line without its line end until the next call and `rawBytes`
  // the bytes it took in the file, line feed included.
  Status Next(std::string_view& line, size_t& rawBytes);
  // True when the stream reported a read error.
  bool Failed() const { return std::ferror(file) != 0; }

 private:
  bool Fill();

  FILE* file;
  size_t maxLineBytes;
  std::vector<char> buffer;
  size_t begin = 0;
  size_t end = 0;
  bool atEof = false;
};

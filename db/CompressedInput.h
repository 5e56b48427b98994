#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Database files may be gzip-compressed; their names then usually end in ".gz" after the
// format's own extension (chess.dat.gz).
bool IsGzipName(const std::string& name);
// `name` without a final ".gz": the name whose extension tells the format.
std::string WithoutGzipSuffix(const std::string& name);

// Whether `path` names standard input: "-" (or /dev/stdin, the same stream by another name).
bool IsStandardInput(const std::string& path);

// About how many bytes reading `path` yields, for reserving room: the size of a plain file,
// the size a gzip file's trailer gives (that of its last member, modulo 2^32); 0 when it
// cannot be told (standard input, a file that cannot be read).
uint64_t ExpectedTextSize(const std::string& path);

// Opens `path` (or standard input, see IsStandardInput) for reading as text, in one pass:
// gzip data, recognised by its first bytes whatever the name says, reads decompressed, and a
// damaged or cut compressed stream is a read error. Null when the file cannot be opened.
FILE* OpenForReading(const std::string& path);

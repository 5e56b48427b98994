#pragma once
#include <cstdio>
#include <string>

// Database files may be gzip-compressed; their names then end in ".gz" after the format's
// own extension (chess.dat.gz).
bool IsGzipName(const std::string& name);
// `name` without a final ".gz": the name whose extension tells the format.
std::string WithoutGzipSuffix(const std::string& name);

// Opens `path` for reading as text; a ".gz" file reads decompressed, through a stream that
// can be rewound and that reports damaged or cut compressed data as a read error. Null when
// the file cannot be opened.
FILE* OpenForReading(const std::string& path);

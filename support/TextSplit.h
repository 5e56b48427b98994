#pragma once
#include <cstdint>
#include <string>

// Number of tokens: 0 for an empty text, else 1 plus the separators, a trailing one excepted.
uint32_t CountTokens(const std::string& text, const std::string& separators);
std::string TrimChars(const std::string& text, const std::string& chars, bool front, bool back);
// Caller owns the returned arrays (delete[]). A token that is not wholly a 32-bit number
// ("-1" stands for 4294967295, as "%d" prints it) throws a std::string naming it.
uint32_t* SplitToUints(const std::string& text, uint32_t& count, const std::string& separators,
                       const std::string& trimChars);
std::string* SplitToStrings(const std::string& text, uint32_t& count,
                            const std::string& separators, const std::string& trimChars);
// result[field][tuple]; the caller deletes each field array and the outer array.
uint32_t** ParseTuples(const std::string& text, uint32_t& numTuples, uint32_t& numFields,
                       const std::string& fieldSeparators, const std::string& tupleSeparators,
                       const std::string& trimChars);

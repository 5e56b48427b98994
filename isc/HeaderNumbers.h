#pragma once
#include <span>
#include <string_view>

#include "support/NumberParse.h"

// The collection formats scan their header lines with sscanf, which wraps a number that does
// not fit its field. Each count is read again with the checked parser to refuse those.
struct HeaderNumber {
  std::string_view key;  // "maxLen=", or "numFound:" at the start of the line
  NumberRule rule;
};

// False when one of `numbers` appears in `line` (at its start or after a blank) and the text
// after it (and any blanks) up to the next blank is not a number within its rule. An absent key is left to
// the format's own defaults.
bool HeaderNumbersFit(std::string_view line, std::span<const HeaderNumber> numbers);

// The counts of the "mi: " line of the text and binary collection files.
inline constexpr HeaderNumber kMetadataNumbers[] = {{"numSets=", number_rules::kDigits64},
                                                    {"minSup=", number_rules::kFile32},
                                                    {"maxLen=", number_rules::kFile32},
                                                    {"abLen=", number_rules::kFile32}};
// The counts of the FIMI-style collection header, one to a line.
inline constexpr HeaderNumber kFimiHeaderNumbers[] = {{"numFound:", number_rules::kDigits64},
                                                      {"maxSetLength:", number_rules::kFile32},
                                                      {"alphabetLength:", number_rules::kFile32}};

#pragma once
#include <string>
#include <string_view>

// Text fields as CSV and JSON readers take them back.

// `field` as one CSV field: quoted, its quotes doubled, when it holds a quote, a comma or a
// line end; as it is otherwise.
void AppendCsvField(std::string& out, std::string_view field);
// `text` as a JSON string, quotes included; control characters escaped.
void AppendJsonString(std::string& out, std::string_view text);

#pragma once
#include <functional>
#include <string>

namespace testcommon {

// The text of the error `action` throws: a std::string as it is, a plain character string
// marked "(plain) ", and "(nothing thrown)" when it returns normally.
std::string ThrownText(const std::function<void()>& action);

}  // namespace testcommon

/*
 * Runs an action and turns a thrown string into text; exceptions of other types pass through.
 */
#include "ThrownText.h"

namespace testcommon {

std::string ThrownText(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::string& error) {
    return error;
  } catch (const char* error) {
    return std::string("(plain) ") + error;
  }
  return "(nothing thrown)";
}

}  // namespace testcommon

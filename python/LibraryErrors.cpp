#include "LibraryErrors.h"

#include <exception>
#include <string>

#include "config/Config.h"

namespace py = pybind11;

namespace {

// The exception type lives as long as the process: a static owner would release it after
// the interpreter has gone.
PyObject* errorType = nullptr;

void RaiseError(const std::string& message) { PyErr_SetString(errorType, message.c_str()); }

}  // namespace

void RegisterLibraryErrors(py::module_& module) {
  errorType = PyErr_NewExceptionWithDoc(
      "tiles.Error", "A failure reported by the tiles library; the message is the library's.",
      PyExc_RuntimeError, nullptr);
  if (errorType == nullptr) throw py::error_already_set();
  module.add_object("Error", errorType);
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const std::string& message) {
      RaiseError(message);
    } catch (const char* message) {
      RaiseError(message);
    } catch (const Config::key_not_found& missing) {
      RaiseError("Config - Missing setting '" + missing.key + "'");
    }
  });
}

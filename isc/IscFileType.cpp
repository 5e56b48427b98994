/*
 * Maps file formats to extensions and back; several spellings lead to one format, so "data.dat"
 * gives Fimi, which is written as "fi".
 */
#include "isc/IscFileType.h"

std::string IscFileTypeToExt(IscFileType type) {
  switch (type) {
    case IscFileType::Fimi:
      return "fi";
    case IscFileType::Qel:
      return "isc";
    case IscFileType::BinaryQel:
      return "bisc";
    default:
      throw std::string(
          "IscFile::TypeToExt - That's a pretty weird IscFileType you got there, dude...");
  }
}

IscFileType IscFileTypeFromString(const std::string& text) {
  // Only the text after the last dot counts: "x-c3.isc-tmp" yields "isc-tmp" and so Qel, while a
  // bare "bisc" is used whole.
  const size_t dot = text.rfind('.');
  const std::string ext = dot == std::string::npos ? text : text.substr(dot + 1);
  if (ext == "isc-tmp") return IscFileType::Qel;
  if (ext == "bisc-tmp") return IscFileType::BinaryQel;
  return IscFileTypeFromExt(ext);
}

IscFileType IscFileTypeFromExt(const std::string& ext) {
  if (ext == "fi" || ext == "fimi" || ext == "dat") return IscFileType::Fimi;
  if (ext == "isc") return IscFileType::Qel;
  if (ext == "bisc") return IscFileType::BinaryQel;
  return IscFileType::Unknown;
}

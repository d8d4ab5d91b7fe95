// How the rig's console helpers write what they read: one file of tab-separated lines, with tab,
// newline, return and backslash escaped in each field (rig::Unescaped undoes it), which appears
// under its name only once it is whole.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace helper_output {

// A UTF-16 text of Windows' in UTF-8; "" for a null or empty one.
inline std::string Utf8(const wchar_t* text) {
  if (!text) return "";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return "";
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
  out.resize(static_cast<size_t>(size - 1));
  return out;
}

// A UTF-8 text (a title the tests pass on the command line) as Windows' UTF-16.
inline std::wstring Wide(const char* utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(size > 0 ? size : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &out[0], size);
  out.resize(out.size() - 1);
  return out;
}

inline std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// Opens a temporary file beside `path` (null on failure); Publish closes it and renames it to
// `path`, so a reader never sees half a list. True when that worked.
inline FILE* Open(const std::string& path) { return std::fopen((path + ".part").c_str(), "wb"); }
inline bool Publish(FILE* file, const std::string& path) {
  const bool closed = std::fclose(file) == 0;
  DeleteFileA(path.c_str());
  return MoveFileA((path + ".part").c_str(), path.c_str()) && closed;
}

}  // namespace helper_output

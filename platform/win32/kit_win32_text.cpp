// UTF-8 into UTF-16 for the wide Windows calls (kit_win32_text.h).
#include "platform/win32/kit_win32_text.h"

#include <new>

namespace kit_win32 {

bool WideText::Convert(const char* text, std::vector<wchar_t>* buffer) {
  text_ = L"";
  length_ = 0;
  if (!text || !*text) return true;
  // With the terminator: the count includes it, and the converted text ends with it.
  const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (units <= 1) return units == 1;
  try {
    if (buffer->size() < static_cast<size_t>(units)) buffer->resize(static_cast<size_t>(units));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (MultiByteToWideChar(CP_UTF8, 0, text, -1, buffer->data(), units) != units) return false;
  text_ = buffer->data();
  length_ = units - 1;
  return true;
}

}  // namespace kit_win32

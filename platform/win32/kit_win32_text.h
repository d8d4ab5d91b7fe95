// Texts as the win32 host hands them to Windows: in the system's code page to the "A" calls as
// they are, or, for a program that asked for UTF-8, turned into UTF-16 for the "W" calls. Its rule:
// every UTF-8 text goes through WideText, so that each is converted once, one way.
#pragma once

#include <vector>

#include "platform/native_window.h"

namespace kit_win32 {

// A UTF-8 text as UTF-16, as MultiByteToWideChar(CP_UTF8) gives it without MB_ERR_INVALID_CHARS:
// each byte that is no UTF-8 becomes U+FFFD. The buffer is the caller's, so that a caller that
// converts every pass (text rendering, under the kit lock) reuses it and allocates only to grow.
class WideText {
 public:
  // Converts text (null is taken as ""). Returns false when the memory could not be had, and the
  // text is then empty.
  bool Convert(const char* text, std::vector<wchar_t>* buffer);
  const wchar_t* text() const { return text_; }
  int length() const { return length_; }  // in UTF-16 units, without the terminator

 private:
  const wchar_t* text_ = L"";
  int length_ = 0;
};

}  // namespace kit_win32

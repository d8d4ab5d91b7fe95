// UTF-8 as the simulated host reads it, the way Windows' MultiByteToWideChar(CP_UTF8) does without
// MB_ERR_INVALID_CHARS: one character at a time, a byte that starts no whole sequence standing for
// the replacement character U+FFFD on its own. The sim's font draws a character a cell, and its
// window keeps a text given through the wide calls as UTF-16, from this one reading.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Reads the character that starts at p, which is not at the text's end. Returns how many bytes it
// took (1 to 4; 1 for a byte that begins no whole, shortest sequence of a code point up to
// U+10FFFF that is no surrogate), with the code point in *code_point (U+FFFD for such a byte).
inline int DecodeUtf8(const char* p, uint32_t* code_point) {
  const auto byte = [p](int i) { return static_cast<uint8_t>(p[i]); };
  const uint8_t lead = byte(0);
  int length = 0;
  uint32_t value = 0, least = 0;
  if (lead < 0x80) {
    *code_point = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  }
  // A continuation byte is 10xxxxxx; the text's terminating zero is none, so a cut sequence stops.
  for (int i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) length = 0;
    if (length == 0) break;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  if (length == 0 || value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    *code_point = kReplacementCharacter;
    return 1;
  }
  *code_point = value;
  return length;
}

// The text as UTF-16, as SetWindowTextW and MessageBoxW are given it after MultiByteToWideChar.
inline std::u16string Utf16FromUtf8(const char* text) {
  std::u16string out;
  for (const char* p = text; *p != '\0';) {
    uint32_t c = 0;
    p += DecodeUtf8(p, &c);
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

}  // namespace sim

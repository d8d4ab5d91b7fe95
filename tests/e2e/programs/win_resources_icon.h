// How win_resources.exe and its hook library write an icon: one line of its bitmaps' pixels, and
// the names the two share to hand a window class's icons from the program over to the helper.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace win_resources {

// An icon handle is good only in the process that made it (Wine keeps the icon there), so the
// class's icons are read inside the program: the hook library, which win_resources.exe hooks
// into the window's thread, reads them when the window gets kReadMessage and writes its lines
// into the shared memory kSharedName (kSharedSize bytes, a NUL-terminated text), then sets the
// event kDoneName.
constexpr char kReadMessage[] = "TarnwickWinResourcesRead";
constexpr char kSharedName[] = "TarnwickWinResourcesIcons";
constexpr char kDoneName[] = "TarnwickWinResourcesDone";
constexpr DWORD kSharedSize = 1 << 20;

inline std::string ErrorLine(const char* what) {
  char line[128];
  std::snprintf(line, sizeof line, "error\t%s\t%lu\n", what, static_cast<unsigned long>(GetLastError()));
  return line;
}

inline std::string Hex(const std::vector<DWORD>& words) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(words.size() * 8);
  for (DWORD w : words) {
    for (int shift = 28; shift >= 0; shift -= 4) text += digits[(w >> shift) & 0xF];
  }
  return text;
}

// A bitmap's pixels as 32-bit top-down rows; empty when it cannot be read.
inline std::vector<DWORD> Pixels(HDC dc, HBITMAP bitmap, int* width, int* height) {
  BITMAP info = {};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return {};
  *width = info.bmWidth;
  *height = info.bmHeight;
  BITMAPINFO header = {};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = info.bmWidth;
  header.bmiHeader.biHeight = -info.bmHeight;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  header.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> pixels(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
  if (!GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data(), &header, DIB_RGB_COLORS)) return {};
  return pixels;
}

// "icon NAME WIDTH HEIGHT COLOR MASK": the colour and mask bitmaps (GetIconInfo) in hex; the size
// is the colour bitmap's, or the upper half of a monochrome icon's mask. An error line when the
// icon cannot be read.
inline std::string IconLine(const char* name, HICON icon) {
  ICONINFO info = {};
  if (!icon || !GetIconInfo(icon, &info)) return ErrorLine(name);
  HDC dc = GetDC(nullptr);
  int width = 0, height = 0, mask_width = 0, mask_height = 0;
  const std::vector<DWORD> color = Pixels(dc, info.hbmColor, &width, &height);
  const std::vector<DWORD> mask = Pixels(dc, info.hbmMask, &mask_width, &mask_height);
  ReleaseDC(nullptr, dc);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (!info.hbmColor) {
    width = mask_width;
    height = mask_height / 2;  // a monochrome icon keeps its AND and XOR masks one over the other
  }
  return "icon\t" + std::string(name) + "\t" + std::to_string(width) + "\t" + std::to_string(height) + "\t" +
         Hex(color) + "\t" + Hex(mask) + "\n";
}

}  // namespace win_resources

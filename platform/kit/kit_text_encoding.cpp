// The encoding of the kit's texts: the system's code page, as the kit always took them, or UTF-8
// for a program that asks. One setting for the whole process, read under the kit lock by every
// call that takes a text, so that a text is measured, rendered, cached and recorded in the one
// encoding it was drawn in.
#include "platform/kit/kit_core.h"
#include "platform/kit/kit_host.h"

namespace kit {

bool TextIsUtf8() {
  std::lock_guard<std::mutex> hold(Core().lock);
  return Core().text_utf8;
}

}  // namespace kit

void KitSetTextEncoding(int encoding) {
  std::lock_guard<std::mutex> hold(kit::Core().lock);
  kit::Core().text_utf8 = encoding == KIT_TEXT_UTF8;
}

int KitGetTextEncoding() { return kit::TextIsUtf8() ? KIT_TEXT_UTF8 : KIT_TEXT_ANSI; }

// The window thread sets the text (the system sends it WM_SETTEXT): no lock may be held meanwhile.
void KitSetWindowText(const char* text) { kit::HostSetWindowText(text ? text : "", kit::TextIsUtf8()); }

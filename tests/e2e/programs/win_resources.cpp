// A console helper that reads a program's resources back as Windows gives them, for the e2e rig:
// the version information and the manifest of its .exe file, the icons of its icon group 1, and
// the icons of its running window's class.
//
//   win_resources.exe EXE_FILE TITLE OUT_FILE
//
// TITLE names the program's top-level window ("-" for none). One line per fact, fields separated
// by tabs, with tab, newline, return and backslash escaped:
//   translation LANG CODEPAGE          the first VarFileInfo Translation pair, 4 hex digits each
//   string NAME VALUE                  StringFileInfo values under that pair
//   fixed FILE PRODUCT                 VS_FIXEDFILEINFO's versions, "a.b.c.d"
//   manifest TEXT                      RT_MANIFEST resource 1, as stored
//   entry WIDTH HEIGHT BITS            each image of icon group 1 (256 is stored as 0)
//   icon NAME WIDTH HEIGHT COLOR MASK  an icon's colour and mask bitmaps as 32-bit top-down rows,
//                                      in hex; NAME is class and small (the window class's icons),
//                                      default (the system's IDI_APPLICATION), file and file-small
//                                      (group 1's images at the class icons' sizes)
//   error WHAT CODE                    something could not be read, with GetLastError's code
// Reading a fact that is absent writes nothing for it (or an error line), so the test sees what
// is missing. The class's icons are read inside the program, through win_resources_hook.dll
// (next to this helper), since an icon handle means nothing in another process under Wine.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "helper_output.h"
#include "win_resources_icon.h"

namespace {

using namespace win_resources;

FILE* out = nullptr;

using helper_output::Escaped;

void Error(const char* what) { std::fputs(ErrorLine(what).c_str(), out); }
void WriteIcon(const char* name, HICON icon) { std::fputs(IconLine(name, icon).c_str(), out); }

void VersionInfo(const char* exe) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(exe, &ignored);
  if (!size) return Error("version-size");
  std::vector<char> data(size);
  if (!GetFileVersionInfoA(exe, 0, size, data.data())) return Error("version");

  void* value = nullptr;
  UINT length = 0;
  if (VerQueryValueA(data.data(), "\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    const auto part = [](DWORD word, int high) { return static_cast<unsigned>(high ? HIWORD(word) : LOWORD(word)); };
    std::fprintf(out, "fixed\t%u.%u.%u.%u\t%u.%u.%u.%u\n", part(fixed->dwFileVersionMS, 1),
                 part(fixed->dwFileVersionMS, 0), part(fixed->dwFileVersionLS, 1), part(fixed->dwFileVersionLS, 0),
                 part(fixed->dwProductVersionMS, 1), part(fixed->dwProductVersionMS, 0),
                 part(fixed->dwProductVersionLS, 1), part(fixed->dwProductVersionLS, 0));
  }

  // The strings are looked up under the language and code page the Translation block names, as
  // Explorer looks them up: a string table under any other pair is not found.
  if (!VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", &value, &length) || length < 4) {
    return Error("translation");
  }
  const WORD* pair = static_cast<const WORD*>(value);
  std::fprintf(out, "translation\t%04x\t%04x\n", pair[0], pair[1]);
  for (const char* name : {"ProductName", "FileDescription", "FileVersion", "ProductVersion", "InternalName",
                           "OriginalFilename", "CompanyName", "LegalCopyright"}) {
    char path[128];
    std::snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", pair[0], pair[1], name);
    if (VerQueryValueA(data.data(), path, &value, &length) && length > 0) {
      std::fprintf(out, "string\t%s\t%s\n", name, Escaped(static_cast<const char*>(value)).c_str());
    }
  }
}

#pragma pack(push, 2)
struct GroupEntry {  // one image of an RT_GROUP_ICON resource
  BYTE width;
  BYTE height;
  BYTE colors;
  BYTE reserved;
  WORD planes;
  WORD bits;
  DWORD bytes;
  WORD id;
};
struct GroupHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
#pragma pack(pop)

const void* Resource(HMODULE module, LPCSTR type, LPCSTR name, DWORD* size) {
  HRSRC found = FindResourceA(module, name, type);
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  *size = SizeofResource(module, found);
  return loaded ? LockResource(loaded) : nullptr;
}

// The image of group 1 that Windows would pick for the size, made into an icon as LoadImage would.
HICON GroupIcon(HMODULE module, SIZE size) {
  DWORD bytes = 0;
  const void* group = Resource(module, RT_GROUP_ICON, MAKEINTRESOURCEA(1), &bytes);
  if (!group) return nullptr;
  const int id = LookupIconIdFromDirectoryEx(static_cast<PBYTE>(const_cast<void*>(group)), TRUE, size.cx, size.cy,
                                             LR_DEFAULTCOLOR);
  const void* image = Resource(module, RT_ICON, MAKEINTRESOURCEA(id), &bytes);
  if (!image) return nullptr;
  return CreateIconFromResourceEx(static_cast<PBYTE>(const_cast<void*>(image)), bytes, TRUE, 0x00030000, size.cx,
                                  size.cy, LR_DEFAULTCOLOR);
}

void FileResources(const char* exe, SIZE icon_size, SIZE small_size) {
  HMODULE module = LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return Error("load");
  DWORD bytes = 0;
  const void* manifest = Resource(module, RT_MANIFEST, MAKEINTRESOURCEA(1), &bytes);
  if (manifest) {
    std::fprintf(out, "manifest\t%s\n", Escaped(std::string(static_cast<const char*>(manifest), bytes)).c_str());
  }
  const void* group = Resource(module, RT_GROUP_ICON, MAKEINTRESOURCEA(1), &bytes);
  if (group && bytes >= sizeof(GroupHeader)) {
    const auto* header = static_cast<const GroupHeader*>(group);
    const auto* entries = reinterpret_cast<const GroupEntry*>(header + 1);
    for (WORD i = 0; i < header->count && sizeof(GroupHeader) + (i + 1u) * sizeof(GroupEntry) <= bytes; ++i) {
      std::fprintf(out, "entry\t%u\t%u\t%u\n", entries[i].width, entries[i].height, entries[i].bits);
    }
  }
  WriteIcon("file", GroupIcon(module, icon_size));
  WriteIcon("file-small", GroupIcon(module, small_size));
  FreeLibrary(module);
}

// The icons of the window's class, read inside its program by the hook library.
void ClassIcons(HWND window) {
  HANDLE shared = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSharedSize, kSharedName);
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, kDoneName);
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  char* name = strrchr(path, '\\');
  if (name) lstrcpynA(name + 1, "win_resources_hook.dll", static_cast<int>(MAX_PATH - (name + 1 - path)));
  HMODULE library = LoadLibraryA(path);
  const auto hook_proc = library ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(
                                       GetProcAddress(library, "WinResourcesHook")))
                                 : nullptr;
  HHOOK hook = hook_proc && shared && done
                   ? SetWindowsHookExA(WH_GETMESSAGE, hook_proc, library, GetWindowThreadProcessId(window, nullptr))
                   : nullptr;
  if (!hook) {
    Error("hook");
  } else if (!PostMessageA(window, RegisterWindowMessageA(kReadMessage), 0, 0)) {
    Error("post");
  } else if (WaitForSingleObject(done, 10000) != WAIT_OBJECT_0) {
    Error("class-icons");
  } else if (const char* text = static_cast<const char*>(MapViewOfFile(shared, FILE_MAP_READ, 0, 0, kSharedSize))) {
    std::fputs(text, out);
    UnmapViewOfFile(text);
  }
  if (hook) UnhookWindowsHookEx(hook);
  if (library) FreeLibrary(library);
  if (done) CloseHandle(done);
  if (shared) CloseHandle(shared);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: win_resources.exe EXE_FILE TITLE OUT_FILE\n");
    return 2;
  }
  out = helper_output::Open(argv[3]);
  if (!out) return 1;

  VersionInfo(argv[1]);
  if (std::string(argv[2]) != "-") {
    if (HWND window = FindWindowA(nullptr, argv[2])) {
      ClassIcons(window);
    } else {
      Error("window");
    }
  }
  WriteIcon("default", LoadIconA(nullptr, IDI_APPLICATION));
  // The file's images at the sizes the system gives a class's icons.
  FileResources(argv[1], SIZE{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)},
                SIZE{GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)});

  return helper_output::Publish(out, argv[3]) ? 0 : 1;
}

// End-to-end tests of what tarnwick.exe carries as a Windows program, read back under Wine as
// Windows hands it out: the version information, the application manifest, the icon in the file
// and the icon of the running window's class (the taskbar's and Alt+Tab's).
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit_probe_layout.h"
#include "tarnwick_e2e.h"

namespace {

using namespace tarnwick_e2e;

struct Icon {
  int width = 0;
  int height = 0;
  std::string color;  // the colour bitmap's 32-bit rows, in hex
  std::string mask;
  bool SamePicture(const Icon& other) const {
    return width == other.width && height == other.height && color == other.color && mask == other.mask;
  }
};

struct GroupImage {
  int width = 0;  // 0 stands for 256
  int height = 0;
  int bits = 0;
};

// What win_resources.exe (tests/e2e/programs/win_resources.cpp) read.
struct Resources {
  std::string translation;  // "LANG CODEPAGE", hex
  std::map<std::string, std::string> strings;
  std::string file_version, product_version;  // the fixed ones, "a.b.c.d"
  std::string manifest;
  std::vector<GroupImage> group;
  std::map<std::string, Icon> icons;
  std::string errors;  // "what (code)" of each fact that could not be read
};


Resources Parse(const std::string& text) {
  Resources r;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) f.push_back(Unescaped(field));
    if (f.empty()) continue;
    const std::string& kind = f[0];
    if (kind == "translation" && f.size() == 3) r.translation = f[1] + " " + f[2];
    else if (kind == "string" && f.size() == 3) r.strings[f[1]] = f[2];
    else if (kind == "fixed" && f.size() == 3) r.file_version = f[1], r.product_version = f[2];
    else if (kind == "manifest" && f.size() == 2) r.manifest = f[1];
    else if (kind == "entry" && f.size() == 4) r.group.push_back({std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3])});
    else if (kind == "icon" && f.size() == 6) r.icons[f[1]] = {std::stoi(f[2]), std::stoi(f[3]), f[4], f[5]};
    else if (kind == "error" && f.size() == 3) r.errors += f[1] + " (" + f[2] + ") ";
    else throw rig::Error("win_resources wrote a line the test does not know: \"" + line + "\"");
  }
  return r;
}

// The text of the first element named `tag` ("<tag ...>TEXT</tag>"), or "(no <tag>)".
std::string ElementText(const std::string& xml, const std::string& tag) {
  const size_t open = xml.find("<" + tag + " ") != std::string::npos ? xml.find("<" + tag + " ") : xml.find("<" + tag + ">");
  if (open == std::string::npos) return "(no <" + tag + ">)";
  const size_t start = xml.find('>', open) + 1;
  const size_t end = xml.find("</" + tag + ">", start);
  return end == std::string::npos ? "(no </" + tag + ">)" : xml.substr(start, end - start);
}

// The start tag (its attributes) of the first element that contains `needle`, or "".
std::string TagWith(const std::string& xml, const std::string& needle) {
  const size_t at = xml.find(needle);
  if (at == std::string::npos) return "";
  const size_t open = xml.rfind('<', at), close = xml.find('>', at);
  return xml.substr(open, close - open + 1);
}

class TarnwickResources : public TarnwickTest {
 protected:
  // Reads the resources of `exe` and, unless `title` is "-", the icons of the class of the window
  // with that title.
  Resources Read(const std::string& exe, const std::string& title) {
    const std::string out = rig().prefix() + "/resources-" + std::to_string(reads_++) + ".txt";
    Program& helper = rig().Run(E2eProgram("win_resources.exe"), {WindowsPath(exe), title, WindowsPath(out)});
    const auto status = helper.WaitForExit(20s);
    if (status != std::optional<int>(0)) {
      ADD_FAILURE() << "win_resources.exe " << (status ? "failed with " + std::to_string(*status) : "timed out");
      return {};
    }
    return Parse(ReadText(out));
  }

 private:
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int reads_ = 0;
};

const std::string kVersion = TARNWICK_VERSION;

TEST_F(TarnwickResources, TheFileNamesTheProductAndTheProjectsVersion) {
  Resources r = Read(TarnwickExe(), "-");
  EXPECT_EQ(r.errors, "");
  // US English in UTF-16, and the strings are found under that very pair.
  EXPECT_EQ(r.translation, "0409 04b0");
  EXPECT_EQ(r.strings["ProductName"], "Tarnwick");
  EXPECT_EQ(r.strings["FileVersion"], kVersion);
  EXPECT_EQ(r.strings["ProductVersion"], kVersion);
  EXPECT_EQ(r.strings["OriginalFilename"], "tarnwick.exe");
  EXPECT_NE(r.strings["FileDescription"], "");
  EXPECT_NE(r.strings["InternalName"], "");
  EXPECT_EQ(r.file_version, kVersion + ".0");
  EXPECT_EQ(r.product_version, kVersion + ".0");
}

TEST_F(TarnwickResources, TheManifestAsksForTheCurrentControlsAndDeclaresTheProgramPerMonitorDpiAware) {
  const Resources r = Read(TarnwickExe(), "-");
  ASSERT_NE(r.manifest, "") << "no RT_MANIFEST resource 1: " << r.errors;
  const std::string controls = TagWith(r.manifest, "name=\"Microsoft.Windows.Common-Controls\"");
  ASSERT_NE(controls, "") << "no dependency on the common controls:\n" << r.manifest;
  EXPECT_NE(controls.find("version=\"6.0.0.0\""), std::string::npos) << controls;
  EXPECT_NE(controls.find("publicKeyToken=\"6595b64144ccf1df\""), std::string::npos) << controls;
  // Per-monitor (version 2 where the system has it), in the older form beside it for systems
  // before dpiAwareness.
  EXPECT_EQ(ElementText(r.manifest, "dpiAware"), "true/pm");
  EXPECT_EQ(ElementText(r.manifest, "dpiAwareness"), "PerMonitorV2, PerMonitor");

  // The program's own identity names the processor its file is for.
  const std::string self = TagWith(r.manifest, "name=\"Tarnwick\"");
  EXPECT_NE(self.find("version=\"" + kVersion + ".0\""), std::string::npos) << self;
  const std::string architecture = Is64BitProgram(TarnwickExe()) ? "amd64" : "x86";
  EXPECT_NE(self.find("processorArchitecture=\"" + architecture + "\""), std::string::npos) << self;
  EXPECT_NE(TagWith(r.manifest, "level=\"asInvoker\""), "");
  // Windows Vista to Windows 10 and 11, each by its id.
  for (const char* id : {"e2011457-1546-43c5-a5fe-008deee3d3f0", "35138b9a-5d96-4fbd-8e2d-a2440225f93a",
                         "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                         "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"}) {
    EXPECT_NE(TagWith(r.manifest, std::string("Id=\"{") + id + "}\""), "") << "no supportedOS " << id;
  }
}

TEST_F(TarnwickResources, TheFileHasAnIconInTheUsualSizesWithAlpha) {
  const Resources r = Read(TarnwickExe(), "-");
  for (int size : {16, 32, 48, 256}) {
    const bool found = std::any_of(r.group.begin(), r.group.end(), [&](const GroupImage& g) {
      return g.width == size % 256 && g.height == size % 256 && g.bits == 32;
    });
    EXPECT_TRUE(found) << "icon group 1 has no 32-bit " << size << " x " << size << " image";
  }
  // As Windows makes it into an icon at the system's size: see-through corners and a shadow that
  // is neither there nor not.
  ASSERT_EQ(r.icons.count("file"), 1u) << r.errors;
  const std::string& color = r.icons.at("file").color;
  int clear = 0, partial = 0;
  for (size_t i = 0; i + 8 <= color.size(); i += 8) {
    const int alpha = std::stoi(color.substr(i, 2), nullptr, 16);
    clear += alpha == 0;
    partial += alpha > 0 && alpha < 255;
  }
  EXPECT_GT(clear, 0) << "no transparent pixel";
  EXPECT_GT(partial, 0) << "no partly transparent pixel";
}

TEST_F(TarnwickResources, TheWindowsClassShowsTheProgramsOwnIconNotTheSystemsDefault) {
  Start();
  const Resources r = Read(TarnwickExe(), "Tarnwick");
  ASSERT_EQ(r.errors, "");
  for (const char* name : {"class", "small", "default", "file", "file-small"}) {
    ASSERT_EQ(r.icons.count(name), 1u) << "no " << name << " icon";
  }
  const Icon& icon = r.icons.at("class");
  const Icon& small = r.icons.at("small");
  EXPECT_FALSE(icon.SamePicture(r.icons.at("default"))) << "the class has the system's default icon";
  EXPECT_TRUE(icon.SamePicture(r.icons.at("file"))) << "the class's icon is not the file's icon 1 at "
                                                    << icon.width << " x " << icon.height;
  // The small icon is the file's own small image, not the large one shrunk by the system.
  EXPECT_TRUE(small.SamePicture(r.icons.at("file-small")))
      << "the class's small icon (" << small.width << " x " << small.height << ") is not the file's";
  EXPECT_LT(small.width, icon.width);
}

TEST_F(TarnwickResources, AKitProgramWithoutAnIconHasTheSystemsDefault) {
  rig().Run(E2eProgram("kit_probe.exe"));
  rig().WaitForWindow(kit_probe::kTitle);
  const Resources r = Read(E2eProgram("kit_probe.exe"), kit_probe::kTitle);
  ASSERT_EQ(r.icons.count("class"), 1u) << r.errors;
  EXPECT_TRUE(r.icons.at("class").SamePicture(r.icons.at("default")));
  EXPECT_TRUE(r.group.empty()) << "the probe has an icon of its own";
}

}  // namespace

// What frame_input.exe shows, where, what it writes to its log, and its exit codes, shared with
// its test.
#pragma once

namespace frame_input {

// The title, in UTF-8: "输入 ✓ Grüße", whose check mark and sharp s code page 936 lacks, so that
// only the wide calls can show it.
constexpr const char* kTitle = "\xE8\xBE\x93\xE5\x85\xA5 \xE2\x9C\x93 Gr\xC3\xBC\xC3\x9F" "e";
constexpr int kWidth = 300, kHeight = 220;

// "你好" drawn three times in the client area, black on white: in UTF-8 with the kit's texts in
// UTF-8; in code page 936 with them in the system's code page (as the frame always drew); and the
// UTF-8 bytes taken as code page 936, as the kit showed a UTF-8 text before it could take one.
constexpr const char* kHelloUtf8 = "\xE4\xBD\xA0\xE5\xA5\xBD";
constexpr const char* kHelloGbk = "\xC4\xE3\xBA\xC3";
constexpr int kUtf8X = 20, kAnsiX = 120, kMojibakeX = 20;
constexpr int kUtf8Y = 50, kAnsiY = 50, kMojibakeY = 90;
// The area each text is compared in, from its top-left: wider and taller than two CJK characters
// of the kit's 16-pixel font.
constexpr int kTextAreaWidth = 90, kTextAreaHeight = 22;

// The log (the file named by the program's one argument), one line a thing, flushed each:
//   mouse CODE X Y          a mouse message the frame handed on (client pixels)
//   key MESSAGE KEY CSA     a key message: its code, its virtual key, Ctrl, Shift, Alt held (0/1)
//   char CODEPOINT          a character
//   close N refused|accepted  the N-th close request and the answer (the first is refused)
//   exit                    the program's loop ended and its clean-up ran

// Exit codes. The kit's own way out ends with 0: a process that ends so has not run its clean-up.
constexpr int kExitCleanedUp = 7;
constexpr int kExitNoLog = 3;     // no log file could be opened
constexpr int kExitNoWindow = 4;  // the window could not be opened

}  // namespace frame_input

#pragma once
// The process command line as one text, as the original platform hands it
// over: the program path, then the parameters separated by spaces. The
// program's entry records its arguments; they are also kept whole, so the
// application takes each as the shell passed it instead of cutting the
// text again (which would lose a quote inside one).
#include <optional>
#include <string>
#include <vector>

namespace Plix {

void SetCommandLineArgs(int argc, const char* const* argv);
// The text itself, as the original hands it over; no arguments are kept.
void SetCommandLineText(const std::string& text);
// Empty until set.
std::string GetCommandLineA();
// The arguments after the program's path, as SetCommandLineArgs got them;
// none when the command line was set as a text.
std::optional<std::vector<std::string>> GetCommandLineArgs();

}  // namespace Plix

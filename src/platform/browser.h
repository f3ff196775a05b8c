#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace zarvok::platform {

// Whether the address is one the browser opener accepts: http:// or https://
// (the scheme in any case).
bool IsWebAddress(std::string_view address);

// The system's opener of web addresses and the arguments that come before
// the address: {"xdg-open"} on Linux and other Unix desktops, {"open"} on
// macOS, {"<system folder>\\rundll32.exe", "url.dll,FileProtocolHandler"} on
// Windows (by its full path: never a program of that name in the current
// folder).
std::vector<std::string> SystemOpener();

// Asks the system to open the address in the user's web browser and returns
// at once. Anything but an http(s) address is refused; a refusal or an
// opener that cannot be started is reported as one line on standard output.
void OpenBrowser(const std::string& address);

// The same with the opener given: opener[0] is the program (searched on
// PATH when it has no "/"), the rest its leading arguments; the address
// follows as the last argument, as it is. No shell takes part. The opener
// runs detached: it is never our child once this returns, so nothing is
// left to reap. Refusals and start failures are written to out as one line.
void OpenBrowserWith(const std::vector<std::string>& opener, const std::string& address, std::ostream& out);

// The one command line from which a Windows program's runtime splits exactly
// these arguments again (Windows hands a new process a single string):
// an argument with a blank or a quote, or an empty one, is quoted, with its
// quotes and the backslashes before them escaped. argv[0], the program, is
// quoted when it holds a blank (it may not hold a quote).
std::string WindowsCommandLine(const std::vector<std::string>& argv);

}  // namespace zarvok::platform

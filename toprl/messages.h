// Every text that fendwyn shows on the console, in one table.
#pragma once

#include <string_view>

namespace toprl {

// Banner: the title line and the version line (the maker's notice between
// them is the translators' common one).
inline constexpr std::string_view kTitle = " Translate utility -- .RUL to Production rules";
inline constexpr std::string_view kVersion = " Version 1.32";

// Written for --help, in the form of the other translators' usage texts.
inline constexpr std::string_view kUsage[] = {
    "", "usage  =  fendwyn kbname",
    "", "kbname =  name of .KBM and .RUL file to translate into kbname.PRL",
    "",
};

// Master file missing: "ERROR: " + kbname + ".KBM" + this.
inline constexpr std::string_view kMasterFileNotFound = " FILE NOT FOUND";

// A question on a factor that the master file lacks; the first line stands
// before the error line. The shared reader writes the same two texts; this
// program needs them itself because it exempts no name (MEMO included).
inline constexpr std::string_view kFactorNotFound = "error processing factor ";
inline constexpr std::string_view kFactorSpelling =
    "Check .KBM and .RUL files for factor spelling.";

// Raised by the shared reader, with the texts it owns:
//   "reading " + kbname + ".KBM"                   master file cannot be read
//   kbname + ".RUL" + " file not found"            rule file cannot be opened
//   " disk error"                                  output file cannot be created
//   "error in files - can't read a number"         numeric test without a threshold
//   "rule tree nested too deeply"                  questions nested past 1000 levels

}  // namespace toprl

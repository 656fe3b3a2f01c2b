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
inline constexpr std::string_view kMasterNotFound = " FILE NOT FOUND";

// The reader's texts (kbread/messages.h) and the shell's ("... file not
// found" for the rule file, " disk error"). This program writes the lookup
// texts itself only because it exempts no name from the lookup (MEMO
// included).

}  // namespace toprl

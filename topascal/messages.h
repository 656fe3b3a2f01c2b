// The texts that fendmir writes on the console and the names it gives its
// files, in one table. The reader's own messages (a factor or value not in
// the master file, an unreadable threshold, the rule file not found, the
// output file not created) come from kbread.
#pragma once

#include <string_view>

namespace topascal {

inline constexpr char kProgram[] = "fendmir";

// The banner: title and version line (the maker's notice is kbread's).
inline constexpr std::string_view kTitle = " Translate utility -- .RUL to Pascal";
inline constexpr std::string_view kVersion = " version 1.32 ";

inline constexpr std::string_view kTextPrompt = "Do you want text included [y/n]: ";

// Written after the questions when fewer than two arguments were given.
inline constexpr std::string_view kUsage[] = {
    "", "useage =  fendmir kbname y     or     fendmir kbname n",
    "", "kbname =  name of .KBM and .RUL file to translate",
    "", "y or n =  include or exclude text as comments in code.",
    "",
};

// This program reports a missing master file in capitals.
inline constexpr std::string_view kMasterNotFound = " FILE NOT FOUND";

inline constexpr std::string_view kComplete = " translation complete.";

// The three files of a run: kbname followed by these.
inline constexpr std::string_view kMasterExtension = ".KBM";
inline constexpr std::string_view kRuleExtension = ".RUL";
inline constexpr std::string_view kPascalExtension = ".PAS";

}  // namespace topascal

// Every text that fendlo itself writes on the console, in one table. The
// file messages ("... file not found", " disk error", "reading ...") and
// the lookup messages ("error processing factor ...") belong to the
// knowledge-base reader and are raised there.
#pragma once

#include <string_view>

namespace toc {

inline constexpr std::string_view kTitle = " Translate utility -- .RUL to C";
inline constexpr std::string_view kVersion = " version 1.32 ";

inline constexpr std::string_view kTextPrompt = "Do you want text included [y/n]: ";
inline constexpr std::string_view kCallsPrompt = "Do you want function calls included [y/n]: ";

// Written when fewer than three arguments were given, after the questions.
inline constexpr std::string_view kUsage[] = {
    "", "useage  =  \"fendlo kbname q q\"  where q is y or n",
    "", "kbname  =  name of .KBM and .RUL file to translate",
    "", "1st y/n =  include or exclude text as comments in code.",
    "", "2nd y/n =  include or exclude function calls.",
    "",
};

inline constexpr std::string_view kComplete = " translation complete.";

// The extensions of the three file names, in capitals as written.
inline constexpr std::string_view kOutputExtension = ".C";
inline constexpr std::string_view kMasterExtension = ".KBM";
inline constexpr std::string_view kRuleExtension = ".RUL";

}  // namespace toc

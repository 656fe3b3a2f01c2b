// The usage texts of the three translators as their manuals give them
// (line ends as LF), for the tests that check what the programs write.
#pragma once

namespace testkit {

inline constexpr char kFendloUsage[] =
    "\n"
    "useage  =  \"fendlo kbname q q\"  where q is y or n\n"
    "\n"
    "kbname  =  name of .KBM and .RUL file to translate\n"
    "\n"
    "1st y/n =  include or exclude text as comments in code.\n"
    "\n"
    "2nd y/n =  include or exclude function calls.\n"
    "\n";

inline constexpr char kFendmirUsage[] =
    "\n"
    "useage =  fendmir kbname y     or     fendmir kbname n\n"
    "\n"
    "kbname =  name of .KBM and .RUL file to translate\n"
    "\n"
    "y or n =  include or exclude text as comments in code.\n"
    "\n";

inline constexpr char kFendwynUsage[] =
    "\n"
    "usage  =  fendwyn kbname\n"
    "\n"
    "kbname =  name of .KBM and .RUL file to translate into kbname.PRL\n"
    "\n";

}  // namespace testkit

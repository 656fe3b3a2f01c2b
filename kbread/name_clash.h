// A knowledge base named like one of its factors: the generated function
// takes the name of the factor's variable (C) or of its function (Pascal),
// and the generated source does not compile.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kbread/master_file.h"

namespace kbread {

// The factor (or result factor) whose name, without a leading "#", is the
// base name's last path component; letter case ignored if asked. Nothing
// when there is none.
std::optional<std::string> factor_named_like(const MasterFile& master, std::string_view kbname,
                                             bool ignore_case);

// The warning line for such a clash, without a line end.
std::string name_clash_warning(std::string_view program, std::string_view kbname,
                               std::string_view factor, std::string_view language);

}  // namespace kbread

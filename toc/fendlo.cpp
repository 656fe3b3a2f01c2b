/*
 * Carries one translation from the arguments to a finished C file. The name and the options come
 * from the arguments or the console, the two input files are opened, and a single Translation
 * takes them with the output writer through translate(). Name clashes go to standard error as
 * warnings and leave the return value at 0.
 */
#include "toc/fendlo.h"

#include <cstdio>
#include <string>

#include "kbread/kbread.h"
#include "kbread/name_clash.h"
#include "toc/messages.h"
#include "toc/translation.h"

namespace toc {

int run_fendlo(const std::vector<std::string>& args, console::Console& console) {
  // The output file is written out before an error stop waits for its key.
  return kbread::with_error_stop(console, [&] {
    kbread::write_banner(console, kTitle, kVersion);
    const std::string typed = kbread::take_kbname(console, args);
    const bool include_text = kbread::take_option(console, args, 1, kTextPrompt);
    const bool include_calls = kbread::take_option(console, args, 2, kCallsPrompt);
    if (args.size() < 3) {
      for (const std::string_view line : kUsage) console.write_line(line);
    }

    const std::string kbname = kbread::normalise_kbname(typed);
    const std::string output_name = kbname + std::string(kOutputExtension);
    const std::string master_name = kbname + std::string(kMasterExtension);
    const std::string rule_name = kbname + std::string(kRuleExtension);

    // The inputs come first: when one is missing, the run stops before an output file is created.
    const auto kb = kbread::open_knowledge_base(console, master_name, rule_name);
    // Only a warning: the file is written as ever.
    if (const auto factor = kbread::factor_named_like(kb.master, kbname, false)) {
      std::fprintf(
          stderr, "%s\n",
          console::shown_in_message(kbread::name_clash_warning("fendlo", kbname, *factor, "C"),
                                    console::display_of(2))
              .c_str());
    }
    const auto out = kbread::create_output_file(console, output_name, {master_name, rule_name});

    Translation translation(console, kb.master, *kb.rules, *out, kbname, include_text,
                            include_calls);
    // Has to precede the clash check, which asks translation.reader for its names.
    translate(translation);
    // Only warnings: the file is written as ever.
    const kbread::KbNames names =
        kbread::kb_names(kb.master, kbname, kbread::asked_names(translation.reader));
    for (const std::string& clash : kbread::c_name_clashes(names, translation.include_calls)) {
      std::fprintf(stderr, "%s\n", kbread::compile_clash_warning("fendlo", "C", clash).c_str());
    }

    // Closing comes before the completion line, so a write failure that shows only at the close
    // ends the run without announcing success.
    out->close();
    console.write_line(kComplete);
    return 0;
  });
}

}  // namespace toc

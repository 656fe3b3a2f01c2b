/*
 * Turns the command line, or the answers given at prompts, into one translation run: the inputs
 * are opened, the Pascal file is created and filled, and warnings about clashing names go to
 * standard error. The whole run sits inside with_error_stop, so a reported fault leaves through
 * the error stop and not with the 0 returned here. The order matters: the output file is created
 * after the knowledge base is open, so a missing master file leaves no .PAS file behind.
 */
#include "topascal/fendmir.h"

#include <cstdio>

#include "kbread/error_stop.h"
#include "kbread/master_file.h"
#include "kbread/name_clash.h"
#include "kbread/translator_shell.h"
#include "topascal/messages.h"
#include "topascal/translation.h"

namespace topascal {

int run_fendmir(const std::vector<std::string>& args, console::Console& console) {
  // The output file is written out before an error stop waits for its key.
  return kbread::with_error_stop(console, [&] {
    kbread::write_banner(console, kTitle, kVersion);
    const std::string typed_kbname = kbread::take_kbname(console, args);
    const bool include_text = kbread::take_option(console, args, 1, kTextPrompt);
    if (args.size() < 2) {
      for (const std::string_view line : kUsage) console.write_line(line);
    }

    const std::string kbname = kbread::normalise_kbname(typed_kbname);
    const std::string output_path = kbname + std::string(kPascalExtension);
    const std::string master_path = kbname + std::string(kMasterExtension);
    const std::string rule_path = kbname + std::string(kRuleExtension);

    const auto kb = kbread::open_knowledge_base(console, master_path, rule_path, kMasterNotFound);
    // Only a warning: the file is written as ever.
    if (const auto factor = kbread::factor_named_like(kb.master, kbname, true)) {
      std::fprintf(stderr, "%s\n",
                   console::shown_in_message(
                       kbread::name_clash_warning("fendmir", kbname, *factor, "Pascal"),
                       console::display_of(2))
                       .c_str());
    }
    const auto out = kbread::create_output_file(console, output_path, {master_path, rule_path});

    Translation translation(console, kb.master, *kb.rules, *out, kbname, include_text);
    translate(translation);
    // Only warnings: the file is written as ever.
    const kbread::KbNames names =
        kbread::kb_names(kb.master, kbname, kbread::asked_names(translation.reader));
    // The asked names were taken from the reader that translate has run, so this check cannot move
    // ahead of the translation.
    for (const std::string& clash : kbread::pascal_name_clashes(names)) {
      std::fprintf(stderr, "%s\n",
                   kbread::compile_clash_warning("fendmir", "Pascal", clash).c_str());
    }

    // Closing comes before the message, so a write failure that surfaces here keeps the completion
    // line off the console.
    out->close();
    console.write_line(kComplete);
    return 0;
  });
}

}  // namespace topascal

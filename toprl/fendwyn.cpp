#include "toprl/fendwyn.h"

#include "kbread/error_stop.h"
#include "kbread/master_file.h"
#include "kbread/rule_file.h"
#include "kbread/translator_shell.h"
#include "toprl/factor_listing.h"
#include "toprl/messages.h"
#include "toprl/production_rules.h"
#include "toprl/translation.h"

namespace toprl {

int run_fendwyn(const std::vector<std::string>& args, console::Console& console) {
  // The output file is written out before an error stop waits for its key.
  return kbread::with_error_stop(console, [&] {
    kbread::write_banner(console, kTitle, kVersion);
    const std::string kbname = kbread::normalise_kbname(kbread::take_kbname(console, args));

    // The master file is tried first, then the rule file, then the output,
    // so a missing input leaves no output file behind.
    const auto kb =
        kbread::open_knowledge_base(console, kbname + ".KBM", kbname + ".RUL", kMasterNotFound);
    const auto out =
        kbread::create_output_file(console, kbname + ".PRL", {kbname + ".KBM", kbname + ".RUL"});

    Translation t(console, kb.master, *kb.rules, *out, kbname);
    translate(t);
    out->close();  // the output is buffered: a full disk shows here
    return 0;
  });
}

void translate(Translation& t) {
  t.result_factor_name = result_factor_name(t.master);
  t.rule_number = 0;
  write_rules_heading(t);
  open_root_question(t);
  walk_node(t, 1, 1);
  write_factor_listing(t);
}

}  // namespace toprl

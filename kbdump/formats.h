// kbdump's three ways of writing a knowledge base on standard output.
#pragma once

#include "console/console.h"
#include "console/text_file.h"
#include "kbdump/knowledge_base.h"
#include "kbread/master_file.h"

namespace kbdump {

// What every format is given: the knowledge base, its files and the output.
struct Dump {
  const KnowledgeBase& kb;
  const kbread::MasterFile& master;
  console::Console& console;  // the reader's reports
  console::TextFileReader& rules;
  console::LineWriter& out;
};

// The description (kbtools-kb(5)), which kbbuild builds back.
void dump_description(Dump& d);
// JSON in UTF-8, as docs/kb.schema.json describes it.
void dump_json(Dump& d);
// A Graphviz graph of the tree.
void dump_dot(Dump& d);

}  // namespace kbdump

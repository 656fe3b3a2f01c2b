// kbdump's ways of writing a knowledge base on standard output.
#pragma once

#include "console/console.h"
#include "console/text_file.h"
#include "kbdump/knowledge_base.h"
#include "kbread/master_file.h"

namespace kbdump {

class TreeRecord;

// What every format is given: the knowledge base, its files and the output.
struct Dump {
  const KnowledgeBase& kb;
  const kbread::MasterFile& master;
  console::Console& console;  // the reader's reports
  console::TextFileReader& rules;
  console::LineWriter& out;
  // The tree as the walk before the document recorded it, if there was one.
  const TreeRecord* tree = nullptr;
};

// The description (kbtools-kb(5)), which kbbuild builds back.
void dump_description(Dump& d);
// JSON in UTF-8, as docs/kb.schema.json describes it.
void dump_json(Dump& d);
// A Graphviz graph of the tree.
void dump_dot(Dump& d);
// Code that decides as the tree does: an ES module, a Python module, SQL
// for SQLite, and a page that consults in a browser with the module's code.
void dump_js(Dump& d);
void dump_python(Dump& d);
void dump_sql(Dump& d);
void dump_html(Dump& d);
// The ES module alone, as dump_js() and the page write it.
void write_js_module(Dump& d);

}  // namespace kbdump

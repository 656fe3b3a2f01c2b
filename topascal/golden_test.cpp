// The example knowledge bases of examples/kb, translated, must give their
// .PAS files beside them byte for byte.
#include "testkit/golden.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/program_exit.h"
#include "testkit/run_program.h"
#include "testkit/scripted_console.h"
#include "topascal/fendmir.h"
#include "topascal/test_support.h"

namespace topascal {
namespace {

namespace fs = std::filesystem;

// LOAN carries texts, so it is translated with them.
const char* text_answer(const std::string& name) {
  return name == "LOAN" ? "y" : "n";
}

TEST(Golden, ExamplesAreReproducedByteForByte) {
  for (const std::string& name : testkit::kExamples) {
    SCOPED_TRACE(name);
    // A new current directory for each example: the copies below and the translator both use bare
    // file names in it.
    test::InTempDir dir;
    for (const char* extension : {".KBM", ".RUL"}) {
      fs::copy_file(testkit::source_file("examples/kb/" + name + extension), name + extension);
    }
    testkit::ScriptedConsole console;
    // ASSERT ends the whole test at the first example that fails to translate, as there would be
    // no finished file to compare.
    ASSERT_EQ(run_fendmir({name, text_answer(name)}, console), 0) << console.output();
    // An empty string means that the two files agree; otherwise the text tells the difference.
    EXPECT_EQ(
        testkit::golden_mismatch(name + ".PAS", testkit::read_file(name + ".PAS"), "topascal"), "");
  }
}

// The Pascal example of the documentation, line by line.
TEST(Golden, GardenIsTheDocumentedExample) {
  // Shows the main rules of the output. Values are numbered by position, so lilies is 3. A leaf
  // with two results calls advice for both, but the function returns the first, roses. The "#"
  // result herbs chains to __herbs and assigns no function value.
  const std::string expected =
      "FUNCTION GARDEN:integer;\r\n"
      "\r\n"
      "CONST    { values for factors and results }\r\n"
      "\r\n"
      "  soil_clay = 1;\r\n"
      "  soil_sand = 2;\r\n"
      "  cactus = 1;\r\n"
      "  roses = 2;\r\n"
      "  lilies = 3;\r\n"
      "  herbs = 4;\r\n"
      "\r\n"
      "VAR    { local variables for function return values }\r\n"
      "\r\n"
      "  _soil : integer;\r\n"
      "  _rain : real;\r\n"
      "\r\n"
      "BEGIN\r\n"
      " _soil := soil; {function call}\r\n"
      " if _soil = soil_clay then\r\n"
      "   begin\r\n"
      "     _rain := rain; {function call}\r\n"
      "     if _rain < 30.00 then\r\n"
      "       begin\r\n"
      "         advice(cactus); {procedure call}\r\n"
      "         GARDEN:= cactus;\r\n"
      "       end\r\n"
      "     else if _rain >= 30.00 then\r\n"
      "       begin\r\n"
      "         advice(roses); {procedure call}\r\n"
      "         advice(lilies); {procedure call}\r\n"
      "         GARDEN:= roses;\r\n"
      "       end\r\n"
      "   end\r\n"
      " else if _soil = soil_sand then\r\n"
      "   begin\r\n"
      "     advice(herbs); {procedure call}\r\n"
      "     __herbs; {chain to procedure}\r\n"
      "   end\r\n"
      "END;\r\n";
  // The stored file is read here, not a new translation; the test above ties the translator to
  // that same file, so a change to the output has to be made in both places.
  EXPECT_EQ(testkit::read_file(testkit::source_file("examples/kb/GARDEN.PAS")), expected);
}

}  // namespace
}  // namespace topascal

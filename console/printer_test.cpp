#include "console/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "testkit/temp_dir.h"

namespace console {
namespace {

TEST(Printer, ADeviceThatTakesTheLines) {
  auto printer = open_printer("/dev/null");
  EXPECT_TRUE(printer->print_line("a line"));
  EXPECT_TRUE(printer->print_line(""));
}

TEST(Printer, AFailingWriteIsNotReady) {
  auto printer = open_printer("/dev/full");
  EXPECT_FALSE(printer->print_line(""));
  EXPECT_FALSE(printer->print_line("x"));
}

TEST(Printer, AMissingDeviceIsNotReadyAndIsNeverCreated) {
  testkit::TempDir dir;
  const std::string path = dir.file("lp0");
  auto printer = open_printer(path);
  EXPECT_FALSE(printer->print_line(""));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Printer, APlainFileIsNoPrinter) {
  testkit::TempDir dir;
  const std::string path = dir.file("lp0");
  testkit::write_file(path, "");
  auto printer = open_printer(path);
  EXPECT_FALSE(printer->print_line("x"));
  EXPECT_EQ(testkit::read_file(path), "");
}

TEST(Printer, AFifoIsNoPrinterAndDoesNotHoldTheOpeningUp) {
  testkit::TempDir dir;
  const std::string path = dir.file("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  auto printer = open_printer(path);  // no reader: a blocking open would wait for ever
  EXPECT_FALSE(printer->print_line("x"));
}

}  // namespace
}  // namespace console

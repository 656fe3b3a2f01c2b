#include "console/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>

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

#ifndef _WIN32
// A device that takes no more for now (a pseudo-terminal that nobody
// reads, as a printer that is busy): the line waits, the waiting is called
// now and then meanwhile, and what it throws gives the printing up.
TEST(Printer, ALineThatWaitsLetsTheWaitingLookAtTheKeys) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  auto printer = open_printer(ptsname(master));
  struct GaveUp {};
  int waits = 0;
  printer->set_waiting([&] {
    if (++waits == 3) throw GaveUp{};
  });
  const auto print_on = [&] {
    for (int line = 0; line < 100000; ++line) {
      if (!printer->print_line(std::string(200, 'x'))) return;
    }
  };
  EXPECT_THROW(print_on(), GaveUp);
  EXPECT_EQ(waits, 3);
  printer.reset();
  ::close(master);
}
#endif

}  // namespace
}  // namespace console

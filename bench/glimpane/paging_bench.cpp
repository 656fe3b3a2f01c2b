// The cost of glimpane's page moves (page up, home, page down) in the
// paragraph near the end of a help file of 1,000 lines and of 1,000,000
// lines, measured through the viewer's library: each move is show_page with
// the state the paging loop gives it, and the terminal update that follows
// (sent to /dev/null). Only the move is timed; the one-time search for the
// paragraph is measured apart. Ends with exit code 1 when a move costs more
// than twice as much in the large file as in the small one.
//
//   glimpane_paging_bench [benchmark options] DIRECTORY
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "console/printer.h"
#include "console/screen.h"
#include "console/screen_console.h"
#include "console/terminal.h"
#include "console/text_file.h"
#include "helpview/command_line.h"
#include "helpview/help_file.h"
#include "helpview/help_window.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"

namespace {

constexpr int kParagraphLines = 400;  // 80 pages of the default window
constexpr int kLinesAfter = 100;      // after the paragraph's end
constexpr char kLabel[] = "BENCH";

std::string g_directory;

std::string help_path(std::int64_t lines) {
  return g_directory + "/BENCH" + std::to_string(lines) + ".HLP";
}

// A help file of `lines` lines: topics of 50 lines each, then the label line
// of BENCH, its paragraph, another label line and a few more lines.
void write_help_file(std::int64_t lines) {
  std::string text;
  const std::int64_t before = lines - kParagraphLines - kLinesAfter - 2;
  auto text_line = [&](std::int64_t number) {
    text += "Line " + std::to_string(number) + " of the help text,";
    text.append(static_cast<std::size_t>(number * 7 % 50), '.');
    text += " and the end of it.\r\n";
  };
  for (std::int64_t n = 1; n <= before; ++n) {
    if (n % 50 == 1) {
      text += "#Topic " + std::to_string(n / 50) + "  # a paragraph of the filler\r\n";
    } else {
      text_line(n);
    }
  }
  text += "#bench\r\n";
  for (int n = 0; n < kParagraphLines; ++n) text_line(before + 2 + n);
  text += "#AFTER\r\n";
  for (int n = 0; n < kLinesAfter; ++n) text_line(lines - kLinesAfter + 1 + n);
  testkit::write_file(help_path(lines), text);
}

class NoPrinter final : public console::Printer {
 public:
  bool print_line(std::string_view) override { return true; }
};

// A viewer over one help file with the default window, the paragraph found.
struct Viewer {
  explicit Viewer(std::int64_t lines)
      : file(console::TextFileReader::open(help_path(lines))),
        null_fd(::open("/dev/null", O_WRONLY | O_CLOEXEC)),
        terminal(null_fd, console::TerminalSize{80, 25}, true),
        window_console(screen, keys, [this] { terminal.show(screen); }),
        window(screen, window_console, printer, file, helpview::Corners{}) {
    helpview::open_window(window);
    window.first_line = *helpview::find_paragraph(file, kLabel);
    window.page_start = window.first_line;
    show(window.page_start);
  }
  ~Viewer() { ::close(null_fd); }

  std::uint64_t page() const { return static_cast<std::uint64_t>(window.page_height()); }
  std::uint64_t last_page() const { return window.first_line + kParagraphLines - page(); }

  // show_page and the terminal update, as the paging loop does them.
  void show(std::uint64_t number) {
    helpview::show_page(window, number);
    terminal.show(screen);
  }

  helpview::HelpFile file;
  int null_fd;
  console::Terminal terminal;
  console::Screen screen;
  testkit::ScriptedConsole keys;
  NoPrinter printer;
  console::ScreenConsole window_console;
  helpview::HelpWindow window;
};

// Times one call of `move` per iteration; `prepare` (untimed) puts the
// viewer where the move starts.
template <typename Prepare, typename Move>
void time_moves(benchmark::State& state, Viewer& viewer, Prepare prepare, Move move) {
  for (auto _ : state) {
    prepare(viewer);
    const auto start = std::chrono::steady_clock::now();
    move(viewer);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  benchmark::DoNotOptimize(viewer.screen.changes());
}

// Page up from any page of the paragraph but the first, one after the other.
void page_up(benchmark::State& state) {
  Viewer viewer(state.range(0));
  viewer.show(viewer.last_page());
  time_moves(
      state, viewer,
      [](Viewer& v) {
        if (v.window.page_start == v.window.first_line) {
          v.window.page_start = v.last_page();
          v.show(v.window.page_start);
        }
      },
      [](Viewer& v) {
        helpview::HelpWindow& w = v.window;
        w.page_start =
            w.page_start - w.first_line > v.page() ? w.page_start - v.page() : w.first_line;
        v.show(w.page_start);
      });
}

// Home from each page of the paragraph in turn.
void home(benchmark::State& state) {
  Viewer viewer(state.range(0));
  std::uint64_t from = viewer.window.first_line;
  time_moves(
      state, viewer,
      [&from](Viewer& v) {
        from = from + v.page() > v.last_page() ? v.window.first_line + v.page() : from + v.page();
        v.window.page_start = from;
        v.show(from);
      },
      [](Viewer& v) {
        v.window.page_start = v.window.first_line;
        v.show(v.window.page_start);
      });
}

// Page down from the first page to the last, and again.
void page_down(benchmark::State& state) {
  Viewer viewer(state.range(0));
  time_moves(
      state, viewer,
      [](Viewer& v) {
        if (v.window.at_paragraph_end) {
          v.window.page_start = v.window.first_line;
          v.show(v.window.page_start);
        }
      },
      [](Viewer& v) {
        v.window.page_start += v.page();
        v.show(v.window.page_start);
      });
}

// The one-time search for the paragraph, from the start of the file.
void find_paragraph(benchmark::State& state) {
  Viewer viewer(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(helpview::find_paragraph(viewer.file, kLabel));
  }
}

// Keeps the median of each benchmark's repetitions, in microseconds.
class MedianReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      medians[run.run_name.function_name + "/" + run.run_name.args] =
          run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
          benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: glimpane_paging_bench [benchmark options] DIRECTORY\n");
    return 2;
  }
  g_directory = argv[1];
  constexpr std::int64_t kSmall = 1000;
  constexpr std::int64_t kLarge = 1000000;
  write_help_file(kSmall);
  write_help_file(kLarge);

  for (auto* move : {&page_up, &home, &page_down}) {
    const char* name = move == &page_up ? "page_up" : move == &home ? "home" : "page_down";
    benchmark::RegisterBenchmark(name, move)
        ->Arg(kSmall)
        ->Arg(kLarge)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  }
  benchmark::RegisterBenchmark("find_paragraph", &find_paragraph)
      ->Arg(kSmall)
      ->Arg(kLarge)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true);

  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const std::string small = "/" + std::to_string(kSmall);
  const std::string large = "/" + std::to_string(kLarge);
  bool ok = true;
  std::printf("\n%-12s %16s %18s %8s\n", "move", "1,000 lines us", "1,000,000 lines us", "ratio");
  for (const char* move : {"page_up", "home", "page_down"}) {
    const auto s = reporter.medians.find(move + small);
    const auto l = reporter.medians.find(move + large);
    if (s == reporter.medians.end() || l == reporter.medians.end()) continue;
    const double ratio = l->second / s->second;
    std::printf("%-12s %16.2f %18.2f %8.2f\n", move, s->second, l->second, ratio);
    if (ratio > 2) {
      std::printf("TARGET MISSED: %s costs more than twice as much in the large file\n", move);
      ok = false;
    }
  }
  const auto s = reporter.medians.find("find_paragraph" + small);
  const auto l = reporter.medians.find("find_paragraph" + large);
  if (s != reporter.medians.end() && l != reporter.medians.end()) {
    std::printf("%-12s %16.2f %18.2f %8.0f  (once, before the first page)\n", "search", s->second,
                l->second, l->second / s->second);
  }
  if (ok) std::puts("all targets met");
  return ok ? 0 : 1;
}

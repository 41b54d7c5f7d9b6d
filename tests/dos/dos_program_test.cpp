// The books quire-bind writes as DOS programs, run under DOSBox: each run's screen, as
// the DOS program dumps it when its keys run out or after it has left, must be the
// screen quire shows on the host for the same book, screen found at start, command tail
// and keys, byte for byte; what it prints, the host's printout. Many runs share one
// DOSBox start (one autoexec runs them in turn), one for a colour PC and one for a
// monochrome one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bind/dos_reader.h"
#include "support/bind_support.h"

namespace quire {
namespace {

using testing::read_file;
using testing::run_program;
using testing::ScratchDir;
using testing::shell_quote;
using testing::write_file;

enum class Port { unset, ok, fail };

struct DosRun {
  std::string book;  // a program's name, without .EXE
  std::string keys;
  std::string tail;
  Port lpt1 = Port::unset;
  Port com1 = Port::unset;
  bool leaves = false;  // the keys end the reader: the screen is given back as found
};

std::string sixty_chapters() {
  std::string out = "@title  Sixty Chapters \n@display_flags 0\n";
  for (int c = 1; c <= 60; ++c) {
    out += "@chapter Subject number " + std::to_string(c) + "\n";
    for (int l = 0; l < (c % 5) * 3 + 2; ++l) out += "Line " + std::to_string(l + 1) + " of chapter " + std::to_string(c) + "\n";
  }
  return out;
}

// Two chapters that fill what the DOS reader leaves a book, so that its stack runs
// closest to the text.
std::string long_chapters() {
  const std::string line(71, 'x');
  const size_t lines = (dos_book_room() - 200) / 2 / (line.size() + 1);
  std::string out = "@title  Long \n";
  for (int c = 1; c <= 2; ++c) {
    out += "@chapter Long " + std::to_string(c) + "\n";
    for (size_t l = 0; l < lines; ++l) out += std::to_string(l % 10) + line.substr(1) + "\n";
  }
  return out;
}

std::string odd_book() {
  return "@title  #5Odd#0 colours \n"
         "@colours 4F 2E 1B 5F 6A 0C 3D 71 07 E4\n"
         "@mono_colours 70 0F 07 70 0F 07 70 0F 07 70\n"
         "@display_flags 0\n@confirm_quit 1\n@left_margin 3\n@form_feeds 0\n@printer_port 2\n"
         "@chapter First\n#3Three#7 colours\n~on the line, and runs of          blanks\n"
         "@chapter Second\n#Bblink#1 and ## signs\n";
}

const std::string print_ok_keys = "P,Enter";

const std::vector<DosRun> colour_runs = {
    {"GUIDE", "Down*3,PgDn,End,Up,Home,Enter,Down*2,Enter,Right*9,Left", "2"},
    {"GUIDE", "Enter,End,PgUp,Down,Esc", "", Port::unset, Port::unset, true},
    {"GUIDE", "P", "3"},
    {"GUIDE", "P,C,F,+,+,Enter", "4", Port::ok},
    {"GUIDE", "/,p,r,i,n,t,Enter,n,n", ""},
    {"GUIDE", "Down*30,/,q,u,i,r,e,Backspace,Enter,N,P,P,Esc,4,Enter,Esc", "3"},
    {"GUIDE", "0,Backspace,9,9,Enter,Down,/,Esc", "1"},
    {"GUIDE", "P,Enter", "5", Port::fail},
    {"GUIDE", "P,Enter,R,A,Down", "5", Port::fail},
    {"GUIDE", "0x1C0D,Down,Sideways", ""},  // refused: no screen is dumped
    {"SIXTY", "End,PgUp*2,Down*5,Enter,Right*70,Enter,Home,PgDn", "0"},
    {"SIXTY", "Left*3,Enter,Up", "45"},
    {"SIXTY", print_ok_keys, "60", Port::ok},
    {"LONG", "End,PgUp*3,Down*40,Right,PgDn*2", ""},
    {"LONG", "P,C,Enter", "", Port::ok},
    {"ODD", "Esc", ""},
    {"ODD", "Esc,N,Down,Esc,Y", "", Port::unset, Port::unset, true},
    {"ODD", "P,+,+,F,Enter,Right", "2", Port::unset, Port::ok},
    {"ODD", "P,Enter", "", Port::unset, Port::fail},
};

const std::vector<DosRun> mono_runs = {
    {"GUIDE", "Down*2,P", ""},
    {"ODD", "Esc", "1"},
    {"ODD", "Enter,Esc,Y", "", Port::unset, Port::unset, true},
};

std::string port_line(const char* name, Port p) {
  return std::string("set ") + name + "=" + (p == Port::ok ? "ok" : p == Port::fail ? "fail" : "") + "\r\n";
}

class DosPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::have_program("dosbox")) GTEST_SKIP() << "dosbox is not installed";
    std::filesystem::create_directories(dir_ / "c");
    write_file(dir_ / "sixty.qbook", sixty_chapters());
    write_file(dir_ / "long.qbook", long_chapters());
    write_file(dir_ / "odd.qbook", odd_book());
    bind(std::string(QUIRE_SOURCE_DIR) + "/books/guide.qbook", "GUIDE");
    bind(dir_ / "sixty.qbook", "SIXTY");
    bind(dir_ / "long.qbook", "LONG");
    bind(dir_ / "odd.qbook", "ODD");
  }

  void bind(const std::string& source, const std::string& name) {
    testing::ProgramResult r =
        run_program(testing::bind_tool() + " build " + source + " --format exe -o " + (dir_ / ("c/" + name + ".EXE")));
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
  }

  // Runs every one of `runs` in one DOSBox start on `machine`.
  void run_in_dosbox(const std::vector<DosRun>& runs, const std::string& machine) {
    std::string autoexec = "mount c " + (dir_ / "c") + "\r\nc:\r\n";
    for (size_t k = 0; k < runs.size(); ++k) {
      const std::string n = std::to_string(k);
      write_file(dir_ / ("c/K" + n + ".TXT"), runs[k].keys);
      for (const char* f : {"D", "B", "P", "S"}) std::filesystem::remove(dir_ / ("c/" + std::string(f) + n + ".BIN"));
      autoexec += "set QUIRE_KEYS=@K" + n + ".TXT\r\nset QUIRE_DUMP=D" + n + ".BIN\r\nset QUIRE_BEFORE=B" + n +
                  ".BIN\r\nset QUIRE_PRINT=P" + n + ".BIN\r\nset QUIRE_STACK=S" + n + ".BIN\r\n" +
                  port_line("QUIRE_LPT1", runs[k].lpt1) + port_line("QUIRE_COM1", runs[k].com1) + runs[k].book +
                  ".EXE" + (runs[k].tail.empty() ? "" : " " + runs[k].tail) + "\r\n";
    }
    autoexec += "exit\r\n";
    write_file(dir_ / "dosbox.conf", "[sdl]\noutput=surface\n[dosbox]\nmachine=" + machine +
                                         "\n[mixer]\nnosound=true\n[cpu]\ncycles=max\n[autoexec]\n" + autoexec);
    testing::ProgramResult r = run_program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 dosbox -conf " +
                                           (dir_ / "dosbox.conf") + " -noconsole");
    ASSERT_EQ(r.status, 0) << r.err;
  }

  void expect_as_on_the_host(const std::vector<DosRun>& runs, bool mono) {
    for (size_t k = 0; k < runs.size(); ++k) {
      const DosRun& run = runs[k];
      const std::string n = std::to_string(k), what = run.book + " " + run.keys + " [" + run.tail + "]";
      const std::string dump = dir_ / ("c/D" + n + ".BIN"), before = dir_ / ("c/B" + n + ".BIN");
      if (run.keys.find("Sideways") != std::string::npos) {
        EXPECT_FALSE(std::filesystem::exists(dump)) << what << ": a list with an unknown key runs nothing";
        continue;
      }
      ASSERT_TRUE(std::filesystem::exists(dump)) << what << ": no screen was dumped";
      const std::string host_print = dir_ / ("host" + n + ".txt"), broken = dir_ / "missing/printer";
      std::filesystem::remove(host_print);
      auto target = [&](Port p) { return p == Port::ok ? host_print : broken; };
      testing::ProgramResult host = run_program(
          testing::reader_tool() + " --book " + (dir_ / ("c/" + run.book + ".EXE")) + " --keys " + shell_quote(run.keys) +
          " --dump cells --screen " + before + (mono ? " --mono" : "") + " --lpt1 " + target(run.lpt1) + " --com1 " +
          target(run.com1) + " -- " + run.tail);
      ASSERT_EQ(host.status, 0) << what << ": " << host.err;
      const std::string shown = read_file(dump);
      EXPECT_EQ(shown.size(), 4004u) << what;
      EXPECT_TRUE(shown == host.out) << what << ": the DOS program's screen differs from quire's";
      if (run.leaves) {
        EXPECT_TRUE(shown == read_file(before)) << what << ": the user's screen is not given back";
      }
      if (run.lpt1 == Port::ok || run.com1 == Port::ok) {
        const std::string printed = read_file(dir_ / ("c/P" + n + ".BIN"));
        EXPECT_FALSE(printed.empty()) << what;
        EXPECT_TRUE(printed == read_file(host_print)) << what << ": the DOS printout differs from quire's";
      }
      // The stack stays within its reserve, less the margin kept for interrupt handlers.
      const unsigned stack = static_cast<unsigned>(std::stoul(read_file(dir_ / ("c/S" + n + ".BIN"))));
      EXPECT_LE(stack, dos_stack_bytes - dos_stack_margin) << what;
      std::printf("%-40s stack %u bytes\n", what.substr(0, 40).c_str(), stack);
    }
  }

  ScratchDir dir_;
};

TEST_F(DosPrograms, ShowWhatQuireShowsOnAColourScreen) {
  run_in_dosbox(colour_runs, "svga_s3");
  expect_as_on_the_host(colour_runs, false);
}

TEST_F(DosPrograms, ShowWhatQuireShowsOnAMonochromeScreen) {
  run_in_dosbox(mono_runs, "hercules");
  expect_as_on_the_host(mono_runs, true);
}

}  // namespace
}  // namespace quire

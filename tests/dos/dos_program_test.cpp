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

#include "bind/images/dos_reader.h"
#include "image/config_fields.h"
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
  uint16_t cursor = 0;  // where the cursor is put before the program starts, if not 0
};

// A run the program refuses: one line on the screen and errorlevel 2, and no file of its
// own written. `set` replaces one of the run's settings (NAME=VALUE, or the key list's
// bytes for QUIRE_KEYS=@...).
struct DosRefusal {
  std::string set;
  std::string key_file;  // the bytes of its K file, when the run reads one
  std::string line;      // what it says
};

std::string sixty_chapters() {
  std::string out = "@title  Sixty Chapters \n@display_flags 0\n";
  for (int c = 1; c <= 60; ++c) {
    out += "@chapter Subject number " + std::to_string(c) + "\n";
    for (int l = 0; l < (c % 5) * 3 + 2; ++l) out += "Line " + std::to_string(l + 1) + " of chapter " + std::to_string(c) + "\n";
  }
  return out;
}

// Two chapters of 71-character lines, some 300 bytes short of the room the DOS reader
// leaves a book, then `extra` bytes more in lines of their own (a stored line takes its
// characters and a NUL): the room's last byte is the constants' neighbour.
std::string long_chapters(size_t extra) {
  const std::string line(71, 'x');
  const size_t lines = (dos_book_room() - 300) / 2 / (line.size() + 1);
  std::string out = "@title  Long \n";
  for (int c = 1; c <= 2; ++c) {
    out += "@chapter Long " + std::to_string(c) + "\n";
    for (size_t l = 0; l < lines; ++l) out += std::to_string(l % 10) + line.substr(1) + "\n";
  }
  while (extra > 0) {
    const size_t take = std::max<size_t>(std::min(extra, line.size() + 1), 2);
    out += std::string(take - 1, 'y') + "\n";
    extra -= std::min(extra, take);
  }
  return out;
}

std::string tiny_book() {
  return "@title  Tiny \n@chapter Small\none line\nand another\n@chapter Smaller\nthe last\n";
}

// Eight chapters of about 40 lines each, some 37 KB: bright text and colours on every
// line, as a book of its kind has them.
std::string eight_chapters() {
  std::string out = "@title  #7Eight#0 Chapters \n@display_flags 0\n";
  const char* words[] = {"#7bright", "#3colour", "#6yellow", "#5alarm", "plain", "#8grey", "text"};
  for (int c = 1; c <= 8; ++c) {
    out += "@chapter Chapter " + std::to_string(c) + " of eight\n";
    for (int l = 0; l < 42; ++l) {
      std::string row = "#1" + std::to_string(c) + "." + std::to_string(l);
      size_t cells = row.size() - 2;
      for (int w = 0;; ++w) {
        const std::string word = words[(c + l + w) % 7];
        const size_t more = 1 + word.size() - (word[0] == '#' ? 2 : 0);
        if (cells + more > 76) break;
        row += " " + word + "#1";
        cells += more;
      }
      out += row + "\n";
    }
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
    {"TINY", "Down,Enter,End", "0"},
    {"EIGHT", "Down*3", "0"},
    {"EIGHT", "Enter,PgDn,Down*5", "0"},
    {"EIGHT", "Right*3,End,Up*2", "1"},
    {"EIGHT", "/,a,l,a,r,m,Enter,n,n", ""},
    {"EIGHT", "7,Enter,PgDn", "2"},
    {"EIGHT", "P,F,+", "8"},
    {"EIGHT", "P,Enter", "8", Port::ok},
    {"RUSSIAN", "", "0"},
    {"RUSSIAN", "Enter,Down*3,Right", "0"},
    {"NOVEL", "Down*2,Enter,PgDn", ""},
    {"NOVEL", "End,Enter,Left,Right*2", ""},
    // The dialog beeps at C: the bell leaves the screen and the cursor as they were, from
    // the last cell, from past the last row's end, from below the screen, from past the
    // screen's corner and from the furthest cursor the BIOS keeps.
    {"GUIDE", "P,C", "", Port::unset, Port::unset, false, 0x184F},
    {"GUIDE", "P,C,Esc,Esc", "", Port::unset, Port::unset, true, 0x184F},
    {"GUIDE", "P,C", "", Port::unset, Port::unset, false, 0x1850},  // one column past the last row's end
    {"GUIDE", "P,C,Esc,Esc", "", Port::unset, Port::unset, true, 0x1850},
    {"GUIDE", "P,C", "", Port::unset, Port::unset, false, 0x1900},  // the first column below the screen
    {"GUIDE", "P,C,Esc,Esc", "", Port::unset, Port::unset, true, 0x1900},
    {"GUIDE", "P,C", "", Port::unset, Port::unset, false, 0x1950},
    {"GUIDE", "P,C,Esc,Esc", "", Port::unset, Port::unset, true, 0x1950},
    {"GUIDE", "P,C", "", Port::unset, Port::unset, false, 0xFFFF},
    {"GUIDE", "P,C,Esc,Esc", "", Port::unset, Port::unset, true, 0xFFFF},
    {"ODD", "Esc", ""},
    {"ODD", "Esc,N,Down,Esc,Y", "", Port::unset, Port::unset, true},
    {"ODD", "P,+,+,F,Enter,Right", "2", Port::unset, Port::ok},
    {"ODD", "P,Enter", "", Port::unset, Port::fail},
};

const std::vector<DosRun> mono_runs = {
    {"GUIDE", "Down*2,P", ""},
    {"ODD", "Esc", "1"},
    {"NOVEL", "Down,Enter", ""},
    {"ODD", "Enter,Esc,Y", "", Port::unset, Port::unset, true},
    {"RUSSIAN", "Enter,Esc", "0", Port::unset, Port::unset, true},  // no loadable font: the bytes as they are
};

std::string port_line(const char* name, Port p) {
  return std::string("set ") + name + "=" + (p == Port::ok ? "ok" : p == Port::fail ? "fail" : "") + "\r\n";
}

const std::vector<DosRefusal> refusals = {
    {"QUIRE_DUMP=Z:\\D.BIN", "", "quire: QUIRE_DUMP: cannot write Z:\\D.BIN"},
    {"QUIRE_BEFORE=C:\\NO\\B.BIN", "", "quire: QUIRE_BEFORE: cannot write C:\\NO\\B.BIN"},
    {"QUIRE_PRINT=C:\\NO\\P.BIN", "", "quire: QUIRE_PRINT: cannot write C:\\NO\\P.BIN"},
    {"QUIRE_KEYS=@NUL", "", "quire: QUIRE_KEYS: the key list's path names a device, not a file"},
    {"QUIRE_KEYS=@L.TXT", "", "quire: QUIRE_KEYS: the key list's file cannot be read"},
    {"QUIRE_KEYS=@ a binary file", "MZ\x90\x01\x02", "quire: QUIRE_KEYS: the key list is no text (a binary file?): byte 3"},
    {"QUIRE_KEYS=@ a file with a NUL", std::string("Down,\0Up", 8), "quire: QUIRE_KEYS: the key list holds a NUL byte, at byte 6"},
};

// The characters of a dumped screen, row after row.
std::string screen_text(const std::string& dump) {
  std::string out;
  for (size_t k = 0; k + 1 < dump.size() && k < 4000; k += 2) out += dump[k];
  return out;
}

class DosPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::have_program("dosbox")) GTEST_SKIP() << "dosbox is not installed";
    std::filesystem::create_directories(dir_ / "c");
    write_file(dir_ / "sixty.qbook", sixty_chapters());
    write_file(dir_ / "odd.qbook", odd_book());
    write_file(dir_ / "tiny.qbook", tiny_book());
    write_file(dir_ / "eight.qbook", eight_chapters());
    bind(std::string(QUIRE_SOURCE_DIR) + "/books/guide.qbook", "GUIDE");
    bind(dir_ / "sixty.qbook", "SIXTY");
    bind(dir_ / "odd.qbook", "ODD");
    bind(dir_ / "tiny.qbook", "TINY");
    bind(dir_ / "eight.qbook", "EIGHT");
    bind(std::string(QUIRE_SOURCE_DIR) + "/tests/documents/faq-ru.md", "RUSSIAN");  // code page 866
    // An ebook: pandoc's EPUB of fixtures/novel.md, its table of contents the index.
    bind(std::string(QUIRE_SOURCE_DIR) + "/tests/dos/fixtures/novel.epub", "NOVEL");
    EXPECT_GT(image_size("EIGHT"), 37000u) << "the eight chapters hold some 37 KB of text";
    make_full_book();
  }

  void bind(const std::string& source, const std::string& name) {
    testing::ProgramResult r =
        run_program(testing::bind_tool() + " build " + source + " --format exe -o " + (dir_ / ("c/" + name + ".EXE")));
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
  }

  // The image's size as the program's stub stores it.
  size_t image_size(const std::string& name) {
    const std::string exe = read_file(dir_ / ("c/" + name + ".EXE"));
    const size_t at = 64 + config_block_end + dos_image_size_at;
    return static_cast<size_t>(static_cast<uint8_t>(exe.at(at)) | static_cast<uint8_t>(exe.at(at + 1)) << 8);
  }

  // LONG takes the whole room, to the byte; a byte more is refused with the room named.
  void make_full_book() {
    write_file(dir_ / "long.qbook", long_chapters(0));
    bind(dir_ / "long.qbook", "LONG");
    const size_t short_by = dos_image_limit() - image_size("LONG");
    write_file(dir_ / "long.qbook", long_chapters(short_by));
    bind(dir_ / "long.qbook", "LONG");
    ASSERT_EQ(image_size("LONG"), dos_image_limit());
    ASSERT_EQ(image_size("LONG") - config_block_end - dos_reader_code().size(), dos_book_room());
    write_file(dir_ / "over.qbook", long_chapters(short_by + 1));
    testing::ProgramResult over = run_program(testing::bind_tool() + " build " + (dir_ / "over.qbook") +
                                              " --format exe -o " + (dir_ / "OVER.EXE"));
    EXPECT_NE(over.status, 0);
    EXPECT_NE(over.err.find("leaves " + std::to_string(dos_book_room()) + " for the book's own"), std::string::npos)
        << over.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "OVER.EXE"));
  }

  // A tiny program that puts the cursor where its command tail says, in four hex digits.
  void make_cursor_program() {
    write_file(dir_ / "cursor.s",
               "  .code16\n  .globl _start\n_start:\n  movw $0x82, %si\n  xorw %dx, %dx\n  movw $4, %cx\n"
               "1:\n  lodsb\n  subb $0x30, %al\n  cmpb $9, %al\n  jbe 2f\n  subb $7, %al\n2:\n  shlw $4, %dx\n"
               "  orb %al, %dl\n  loop 1b\n  movb $2, %ah\n  xorw %bx, %bx\n  int $0x10\n  movw $0x4C00, %ax\n"
               "  int $0x21\n");
    testing::ProgramResult r = run_program("as --32 -o " + (dir_ / "cursor.o") + " " + (dir_ / "cursor.s") +
                                           " && ld -m elf_i386 -Ttext 0x100 --oformat binary -o " +
                                           (dir_ / "c/CURSOR.COM") + " " + (dir_ / "cursor.o"));
    ASSERT_EQ(r.status, 0) << r.err;
  }

  static std::string settings(const std::string& n, const std::string& keys) {
    return "set QUIRE_KEYS=" + keys + "\r\nset QUIRE_DUMP=D" + n + ".BIN\r\nset QUIRE_BEFORE=B" + n +
           ".BIN\r\nset QUIRE_PRINT=P" + n + ".BIN\r\nset QUIRE_STACK=S" + n + ".BIN\r\n";
  }
  // E<n>.TXT is empty when the program ended with errorlevel 0 or 1, says "two" at 2 and
  // "two" and "more" above. (The shell makes a redirection's file even when the `if`
  // fails, so each appends.)
  static std::string errorlevel_of(const std::string& n) {
    return "if errorlevel 2 echo two>>E" + n + ".TXT\r\nif errorlevel 3 echo more>>E" + n + ".TXT\r\n";
  }

  // Runs every one of `runs`, then every refusal, each followed by a run that only
  // keeps the screen it finds, in one DOSBox start on `machine`.
  void run_in_dosbox(const std::vector<DosRun>& runs, const std::string& machine,
                     const std::vector<DosRefusal>& refused = {}) {
    make_cursor_program();
    // The runs stand in a batch file: DOSBox's own autoexec holds only a few kilobytes.
    std::string batch = "@echo off\r\n";
    for (size_t k = 0; k < runs.size(); ++k) {
      const std::string n = std::to_string(k);
      write_file(dir_ / ("c/K" + n + ".TXT"), runs[k].keys);
      for (const char* f : {"D", "B", "P", "S", "E"})
        std::filesystem::remove(dir_ / ("c/" + std::string(f) + n + (f[0] == 'E' ? ".TXT" : ".BIN")));
      char cursor[8];
      std::snprintf(cursor, sizeof cursor, "%04X", runs[k].cursor);
      batch += settings(n, "@K" + n + ".TXT") + port_line("QUIRE_LPT1", runs[k].lpt1) +
                  port_line("QUIRE_COM1", runs[k].com1) + (runs[k].cursor ? "CURSOR " + std::string(cursor) + "\r\n" : "") +
                  runs[k].book + ".EXE" + (runs[k].tail.empty() ? "" : " " + runs[k].tail) + "\r\n" + errorlevel_of(n);
    }
    write_file(dir_ / "c/W.TXT", "Esc");
    for (size_t k = 0; k < refused.size(); ++k) {
      const std::string n = "R" + std::to_string(k), w = "W" + std::to_string(k);
      std::string set = refused[k].set;
      if (!refused[k].key_file.empty()) {
        write_file(dir_ / ("c/" + n + "K.TXT"), refused[k].key_file);
        set = "QUIRE_KEYS=@" + n + "K.TXT";
      }
      for (const std::string& f : {"D" + n + ".BIN", "B" + n + ".BIN", "P" + n + ".BIN", "S" + n + ".BIN", "E" + n + ".TXT"})
        std::filesystem::remove(dir_ / ("c/" + f));
      batch += "cls\r\n" + settings(n, "@W.TXT") + "set " + set + "\r\nGUIDE.EXE\r\n" + errorlevel_of(n) + settings(w, "@W.TXT") +
                  "GUIDE.EXE\r\n";
    }
    write_file(dir_ / "c/RUNS.BAT", batch);
    const std::string autoexec = "mount c " + (dir_ / "c") + "\r\nc:\r\ncall RUNS.BAT\r\nexit\r\n";
    write_file(dir_ / "dosbox.conf", "[sdl]\noutput=surface\n[dosbox]\nmachine=" + machine +
                                         "\n[mixer]\nnosound=true\n[cpu]\ncycles=max\n[autoexec]\n" + autoexec);
    testing::ProgramResult r = run_program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 dosbox -conf " +
                                           (dir_ / "dosbox.conf") + " -noconsole");
    ASSERT_EQ(r.status, 0) << r.err;
  }

  // Each refusal ends with errorlevel 2, leaves none of its files, and says why in one
  // line, which the next run finds on the screen.
  void expect_refused(const std::vector<DosRefusal>& refused) {
    for (size_t k = 0; k < refused.size(); ++k) {
      const std::string n = "R" + std::to_string(k), what = refused[k].set;
      EXPECT_EQ(read_file(dir_ / ("c/E" + n + ".TXT")), "two\r\n") << what;
      for (const char* f : {"D", "B", "P", "S"})
        EXPECT_FALSE(std::filesystem::exists(dir_ / ("c/" + std::string(f) + n + ".BIN"))) << what << ": " << f;
      const std::string shown = screen_text(read_file(dir_ / ("c/BW" + std::to_string(k) + ".BIN")));
      EXPECT_NE(shown.find(refused[k].line), std::string::npos) << what << "\n" << shown;
    }
  }

  void expect_as_on_the_host(const std::vector<DosRun>& runs, bool mono) {
    for (size_t k = 0; k < runs.size(); ++k) {
      const DosRun& run = runs[k];
      const std::string n = std::to_string(k), what = run.book + " " + run.keys + " [" + run.tail + "]";
      const std::string dump = dir_ / ("c/D" + n + ".BIN"), before = dir_ / ("c/B" + n + ".BIN");
      const std::string level = dir_ / ("c/E" + n + ".TXT");
      if (run.keys.find("Sideways") != std::string::npos) {
        EXPECT_FALSE(std::filesystem::exists(dump)) << what << ": a list with an unknown key runs nothing";
        EXPECT_EQ(read_file(level), "two\r\n") << what;
        continue;
      }
      EXPECT_EQ(read_file(level), "") << what << ": the run did not end with errorlevel 0";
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
  run_in_dosbox(colour_runs, "svga_s3", refusals);
  expect_as_on_the_host(colour_runs, false);
  expect_refused(refusals);
}

TEST_F(DosPrograms, ShowWhatQuireShowsOnAMonochromeScreen) {
  run_in_dosbox(mono_runs, "hercules");
  expect_as_on_the_host(mono_runs, true);
}

}  // namespace
}  // namespace quire

// The command line: options wherever they stand, the tail, and the errors that name the
// problem.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "quire/command_line.h"

namespace quire {
namespace {

TEST(CommandLine, OptionsWhereverTheyStandAndTheTail) {
  // Mixes both ways of giving a value, --book=b.img and --keys followed by its own word. The empty
  // word after --keys counts as a value, so no "needs a value" error comes of it.
  ParsedOptions p = parse_command_line({"--book=b.img", "--mono", "--dump", "cells", "--keys", "",
                                        "--lpt2", "|lp", "--print-timeout", "0.5", "3", "y", "--strict"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.book_path, "b.img");
  EXPECT_TRUE(p.options.mono);
  EXPECT_EQ(p.options.dump, DumpFormat::cells);
  EXPECT_EQ(p.options.keys, "");
  // The targets are indexed from zero: --lpt2 sets entry 1, and entry 0 keeps its default because
  // no --lpt1 is given.
  EXPECT_EQ(p.options.port_targets[1], "|lp");
  EXPECT_EQ(p.options.port_targets[0], "/dev/lp0");
  EXPECT_DOUBLE_EQ(p.options.print_timeout, 0.5);
  EXPECT_TRUE(p.options.strict);  // an option after the operands is still an option
  // The tail is the operands alone, joined by one space; --strict, though last, leaves no trace in
  // it.
  EXPECT_EQ(p.options.tail, "3 y");
  EXPECT_FALSE(p.options.from_start);
  EXPECT_TRUE(parse_command_line({"--from-start", "3"}).options.from_start);
  EXPECT_TRUE(parse_command_line({"-h"}).options.help);

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> operands;
    // How many operands stand ahead of "--", options not counted: README.md 4 --mono x gives 3.
    // Without a "--" it equals the number of operands.
    size_t before_dashes;
    bool mono;
  };
  const Case cases[] = {
      {{"README.md", "--mono"}, {"README.md"}, 1, true},
      {{"README.md", "4", "--mono", "x"}, {"README.md", "4", "x"}, 3, true},
      // After "--" every word is the command tail, options and all.
      {{"--", "--mono", "7"}, {"--mono", "7"}, 0, false},
      {{"notes.md", "--", "-x", "--mono"}, {"notes.md", "-x", "--mono"}, 1, false},
      // '-' alone is standard input; a minus before digits is the tail's, as it always was.
      {{"-", "-3"}, {"-", "-3"}, 2, false},
  };
  for (const Case& c : cases) {
    ParsedOptions q = parse_command_line(c.args);
    SCOPED_TRACE(joined_tail(c.args));
    ASSERT_EQ(q.error, "");
    EXPECT_EQ(q.options.operands, c.operands);
    EXPECT_EQ(q.options.operands_before_dashes, c.before_dashes);
    // The tail must agree with the operand list, so a word after "--" that looks like an option is
    // in both.
    EXPECT_EQ(q.options.tail, joined_tail(c.operands));
    EXPECT_EQ(q.options.mono, c.mono);
  }
  EXPECT_FALSE(p.options.warnings);
  EXPECT_TRUE(parse_command_line({"--warnings", "notes.md"}).options.warnings);
}

TEST(CommandLine, ErrorsNameTheProblem) {
  // A word after an option that takes a value is read as that value even with a minus: -1 is
  // refused as a timeout, where -3 by itself is an operand.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-x", "README.md"}, "unknown option -x"},
      {{"README.md", "-m"}, "unknown option -m"},
      {{"README.md", "3", "--frobnicate=1"}, "unknown option --frobnicate"},
      {{"--book"}, "--book needs a value"},
      {{"--dump", "html"}, "--dump takes text or cells"},
      {{"--print-timeout", "soon"}, "--print-timeout takes seconds"},
      {{"--print-timeout", "-1"}, "--print-timeout takes seconds"},
      {{"--mono=yes"}, "--mono takes no value"},
      {{"--from-start=1"}, "--from-start takes no value"},
      {{"--warnings=all"}, "--warnings takes no value"},
      {{"--screen", "s"}, "--screen goes with --keys"},
  };
  // Only part of the message has to match, so text around it may change; a command line wrongly
  // accepted has an empty error and fails here.
  for (const auto& [args, message] : cases)
    EXPECT_NE(parse_command_line(args).error.find(message), std::string::npos) << message;
}

}  // namespace
}  // namespace quire

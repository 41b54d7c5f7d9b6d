// The command line: options, the tail, and the errors that name the problem.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "quire/command_line.h"

namespace quire {
namespace {

TEST(CommandLine, OptionsThenTail) {
  ParsedOptions p = parse_command_line({"--book=b.img", "--mono", "--dump", "cells", "--keys", "",
                                        "--lpt2", "|lp", "--print-timeout", "0.5", "3", "--x", "y"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.book_path, "b.img");
  EXPECT_TRUE(p.options.mono);
  EXPECT_EQ(p.options.dump, DumpFormat::cells);
  EXPECT_EQ(p.options.keys, "");
  EXPECT_EQ(p.options.port_targets[1], "|lp");
  EXPECT_EQ(p.options.port_targets[0], "/dev/lp0");
  EXPECT_DOUBLE_EQ(p.options.print_timeout, 0.5);
  EXPECT_EQ(p.options.tail, "3 --x y");  // the first argument that is no option starts the tail
  EXPECT_EQ(parse_command_line({"--", "--mono", "7"}).options.tail, "--mono 7");
  EXPECT_FALSE(p.options.from_start);
  EXPECT_TRUE(parse_command_line({"--from-start", "3"}).options.from_start);
}

TEST(CommandLine, ErrorsNameTheProblem) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--book"}, "--book needs a value"},
      {{"--dump", "html"}, "--dump takes text or cells"},
      {{"--print-timeout", "soon"}, "--print-timeout takes seconds"},
      {{"--print-timeout", "-1"}, "--print-timeout takes seconds"},
      {{"--mono=yes"}, "--mono takes no value"},
      {{"--from-start=1"}, "--from-start takes no value"},
      {{"--screen", "s"}, "--screen goes with --keys"},
  };
  for (const auto& [args, message] : cases)
    EXPECT_NE(parse_command_line(args).error.find(message), std::string::npos) << message;
}

}  // namespace
}  // namespace quire

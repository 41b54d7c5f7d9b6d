// The ports on this machine: files, devices, commands, FIFOs and a pseudo-terminal as
// printer and serial targets, a CUPS queue behind lp, and the quire binary printing.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "host/port_targets.h"
#include "print/printout_dialog.h"
#include "support/eventually.h"
#include "support/printout.h"
#include "support/run_program.h"
#include "support/test_book.h"

namespace quire {
namespace {

namespace fs = std::filesystem;
using testing::book_lines;
using testing::eventually;
using testing::expected_chapter;
using testing::make_book;
using testing::read_file;
using testing::write_book;
using testing::write_file;
using testing::Reader;

constexpr unsigned lpt1 = 0, lpt2 = 1, com1 = 2;

// A user who never presses a key: every wait runs its full time.
struct Patient final : PortWait {
  bool stop_waiting() override { return false; }
} patient;

// A user who pressed Esc before the wait began: the first question stops it.
struct StopAtOnce final : PortWait {
  unsigned asked = 0;
  bool stop_waiting() override {
    ++asked;
    return true;
  }
};

using Clock = std::chrono::steady_clock;
// Far above the few slices a wait that listens needs, even on a loaded machine under the
// sanitizers, far below the time-outs and the commands' sleeps used with it (two
// minutes): a wait that does not listen fails instead of hanging.
constexpr auto hang_bound = std::chrono::seconds(30);

// Gone, or a zombie whose parent has not reaped it yet: in either case it runs no more.
bool has_ended(pid_t pid) {
  std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  size_t paren = stat.rfind(')');
  return stat.empty() || (paren != std::string::npos && stat.compare(paren, 3, ") Z") == 0);
}

struct TempDir {
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "quire-ports-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// Sends each byte; returns the first status that is not the port's success, or success.
uint8_t send_text(PrinterPorts& ports, unsigned port, const std::string& text) {
  uint8_t ok = port < 2 ? port_status::lpt_selected : port_status::com_ready;
  for (char c : text) {
    uint8_t status = ports.send(port, static_cast<uint8_t>(c), patient);
    if (status != ok) return status;
  }
  return ok;
}

bool no_children_left() { return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD; }

TEST(PortTargets, RegularFileIsCreatedThenAppendedTo) {
  TempDir dir;
  std::string file = dir / "printout.txt";
  TargetPorts ports({file, "", "", ""}, 2.0);
  EXPECT_EQ(send_text(ports, lpt1, "first\r\n"), port_status::lpt_selected);
  ports.end_printout(patient);
  EXPECT_EQ(read_file(file), "first\r\n");
  write_file(file, read_file(file) + "by hand\n");
  EXPECT_EQ(send_text(ports, lpt1, "second\f"), port_status::lpt_selected);
  ports.end_printout(patient);
  EXPECT_EQ(read_file(file), "first\r\nby hand\nsecond\f");
}

TEST(PortTargets, WriteFailuresReportTheIoErrorBitOfEachPort) {
  TargetPorts ports({"", "/dev/full", "/dev/full", ""}, 2.0);
  EXPECT_EQ(ports.send(lpt2, 'x', patient), port_status::lpt_io_error);
  EXPECT_EQ(ports.send(lpt2, 'x', patient), port_status::lpt_io_error);
  EXPECT_EQ(ports.send(com1, 'x', patient), port_status::com_failed);
  EXPECT_EQ(ports.send(7, 'x', patient), port_status::com_failed);  // no such port
}

TEST(PortTargets, FailedOpenIsTriedAgainOnRetry) {
  TempDir dir;
  std::string file = dir / "later/printout.txt";
  TargetPorts ports({file, "", "", ""}, 2.0);
  EXPECT_EQ(ports.send(lpt1, 'a', patient), port_status::lpt_io_error);
  fs::create_directory(dir / "later");
  EXPECT_EQ(ports.send(lpt1, 'a', patient), port_status::lpt_selected);
  ports.end_printout(patient);
  EXPECT_EQ(read_file(file), "a");
}

TEST(PortTargets, MissingDeviceIsAnErrorNotANewFile) {
  const std::string device = "/dev/quire-test-no-such-port";
  TargetPorts ports({device, "", "", ""}, 2.0);
  EXPECT_EQ(ports.send(lpt1, 'a', patient), port_status::lpt_io_error);
  ports.end_printout(patient);
  EXPECT_FALSE(fs::exists(device));
}

TEST(PortTargets, CommandReceivesThePrintoutAsOneJob) {
  TempDir dir;
  std::string out = dir / "job.bin";
  TargetPorts ports({"", "", "", "|cat > '" + out + "'; echo done >> '" + out + ".end'"}, 2.0);
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  EXPECT_EQ(send_text(ports, 3, every_byte), port_status::com_ready);
  ports.end_printout(patient);  // waits for the command: its output is complete now
  EXPECT_EQ(read_file(out), every_byte);
  EXPECT_EQ(read_file(out + ".end"), "done\n");
  EXPECT_TRUE(no_children_left());
}

TEST(PortTargets, CommandThatExitsEarlyGivesAWriteError) {
  TargetPorts ports({"|true", "", "", ""}, 2.0);
  // The pipe takes bytes until it is full or the command is gone; then every byte fails.
  uint8_t status = send_text(ports, lpt1, std::string(1 << 20, 'x'));
  EXPECT_EQ(status, port_status::lpt_io_error);
  EXPECT_EQ(ports.send(lpt1, 'x', patient), port_status::lpt_io_error);
  ports.end_printout(patient);
  EXPECT_TRUE(no_children_left());
}

TEST(PortTargets, FifoWithoutReaderTimesOutUntilOneComes) {
  TempDir dir;
  std::string fifo = dir / "printer";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  TargetPorts ports({fifo, "", fifo, ""}, 0.2);
  EXPECT_EQ(ports.send(lpt1, 'a', patient), port_status::lpt_time_out);
  EXPECT_EQ(ports.send(com1, 'a', patient), port_status::com_failed);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(ports.send(lpt1, 'b', patient), port_status::lpt_selected);
  char got = 0;
  EXPECT_EQ(read(reader, &got, 1), 1);
  EXPECT_EQ(got, 'b');
  ports.end_printout(patient);
  close(reader);
}

TEST(PortTargets, FifoWhoseReaderStopsReadingTimesOut) {
  TempDir dir;
  std::string fifo = dir / "printer";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  TargetPorts ports({fifo, "", "", ""}, 0.2);
  size_t sent = 0;
  uint8_t status = port_status::lpt_selected;
  while (status == port_status::lpt_selected && sent < (size_t{8} << 20)) {
    status = ports.send(lpt1, 'x', patient);
    ++sent;
  }
  EXPECT_EQ(status, port_status::lpt_time_out);
  EXPECT_GT(sent, 4096u);  // the FIFO's buffer filled first
  ports.end_printout(patient);
  close(reader);
}

TEST(PortTargets, AByteThatWaitsForItsTargetStopsWhenAsked) {
  TempDir dir;
  std::string fifo = dir / "printer";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  TargetPorts ports({fifo, "", "", ""}, 120);
  StopAtOnce stop;

  // Nobody opens the FIFO: the open waits.
  auto start = Clock::now();
  EXPECT_EQ(ports.send(lpt1, 'a', stop), port_status::lpt_time_out);
  EXPECT_LT(Clock::now() - start, hang_bound);
  EXPECT_EQ(stop.asked, 1u);

  // A reader that takes nothing: the FIFO fills, then the next byte waits.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string sent;
  uint8_t status = port_status::lpt_selected;
  start = Clock::now();
  while (sent.size() < (size_t{8} << 20)) {
    auto byte = static_cast<char>(sent.size() % 251);
    status = ports.send(lpt1, static_cast<uint8_t>(byte), stop);
    if (status != port_status::lpt_selected) break;
    sent += byte;
  }
  EXPECT_EQ(status, port_status::lpt_time_out);
  EXPECT_LT(Clock::now() - start, hang_bound);
  EXPECT_EQ(stop.asked, 2u);
  ports.end_printout(stop);

  // What the target holds is what was reported sent: each byte once, in order.
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  EXPECT_EQ(got, sent);
  close(reader);
}

TEST(PortTargets, ACommandThatDoesNotFinishIsStoppedWhenAsked) {
  struct Case {
    const char* what;
    std::string command;  // notes in PID the process that must end
  } cases[] = {
      {"ends on SIGTERM", "echo $$ > PID; exec sleep 120"},
      // Deaf to SIGTERM, and the sleep is a child of the shell: SIGKILL for the group.
      {"ignores SIGTERM", "trap '' TERM; sleep 120 & echo $! > PID; wait"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string command = c.command;
    command.replace(command.find("PID"), 3, "'" + (dir / "pid") + "'");
    TargetPorts ports({"|" + command, "", "", ""}, 2.0);
    ASSERT_EQ(send_text(ports, lpt1, "a few bytes"), port_status::lpt_selected);
    ASSERT_TRUE(eventually([&] { return !read_file(dir / "pid").empty(); }));
    StopAtOnce stop;
    auto start = Clock::now();
    ports.end_printout(stop);
    EXPECT_LT(Clock::now() - start, hang_bound);
    EXPECT_GE(stop.asked, 1u);
    EXPECT_TRUE(no_children_left());
    pid_t pid = std::stoi(read_file(dir / "pid"));
    EXPECT_TRUE(eventually([&] { return has_ended(pid); }));
  }
}

TEST(PortTargets, AMissingDeviceIsNotCreatedHoweverItIsSpelled) {
  TempDir dir;
  const std::string name = "quire-test-no-such-port";
  const std::string device = "/dev/" + name;
  fs::create_directory_symlink("/dev", dir / "devices");
  fs::create_symlink(device, dir / "printer");  // a link to the missing device
  fs::create_symlink("printer", dir / "link-to-link");
  fs::create_symlink(dir / "elsewhere.txt", dir / "to-a-file");  // missing, outside /dev
  struct Case {
    std::string spelling;
    std::string lands;  // where a created file would be
    bool created;
  } cases[] = {
      {device, device, false},
      {"//dev/" + name, device, false},
      {"///dev//" + name, device, false},
      {"/./dev/./" + name, device, false},
      {"/tmp/../dev/" + name, device, false},
      {fs::relative(device, fs::current_path()).string(), device, false},
      {dir / ("devices/" + name), device, false},
      {dir / "printer", device, false},
      {dir / "link-to-link", device, false},
      // Outside /dev every spelling still makes its file, through a link too.
      {"/" + (dir / "./new.txt"), dir / "new.txt", true},
      {dir / "to-a-file", dir / "elsewhere.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spelling);
    TargetPorts ports({c.spelling, "", "", ""}, 2.0);
    uint8_t status = ports.send(lpt1, 'a', patient);
    ports.end_printout(patient);
    EXPECT_EQ(status, c.created ? port_status::lpt_selected : port_status::lpt_io_error);
    EXPECT_EQ(fs::exists(c.lands), c.created);
    fs::remove(c.lands);
  }
}

TEST(PortTargets, PseudoTerminalAsSerialPortKeepsItsSettings) {
  int master = -1, slave = -1;
  char name[256];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios raw{};
  ASSERT_EQ(tcgetattr(slave, &raw), 0);
  cfmakeraw(&raw);
  cfsetospeed(&raw, B1200);
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
  termios before{};
  tcgetattr(slave, &before);

  TargetPorts ports({"", "", name, ""}, 2.0);
  const std::string text = "ATZ\r\n\f\x1b\xff";
  EXPECT_EQ(send_text(ports, com1, text), port_status::com_ready);
  ports.end_printout(patient);

  std::string got;
  char buf[64];
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (got.size() < text.size() && std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
    }
  }
  EXPECT_EQ(got, text);
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
  EXPECT_EQ(0, memcmp(after.c_cc, before.c_cc, sizeof before.c_cc));
  close(slave);
  close(master);
}

// A print server of the test's own: cupsd with a private configuration, reached by its
// socket, with one raw queue whose device is a socket the test listens on.
class CupsServer {
 public:
  explicit CupsServer(const TempDir& dir) : dir_(dir) {}
  ~CupsServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (listener_ >= 0) close(listener_);
  }

  // Starts cupsd and adds the queue; the error says why when it could not.
  std::string start() {
    for (const char* sub : {"spool", "tmp", "cache", "state", "ppd"}) fs::create_directory(dir_ / sub);
    socket_ = dir_ / "cups.sock";
    write_file(dir_ / "cupsd.conf", "Listen " + socket_ +
                                        "\nLogLevel warn\nDefaultAuthType None\nBrowsing No\n"
                                        "WebInterface No\n<Location />\n Order allow,deny\n Allow all\n"
                                        "</Location>\n<Policy default>\n <Limit All>\n  Order allow,deny\n"
                                        "  Allow all\n </Limit>\n</Policy>\n");
    std::string files = "FileDevice Yes\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n";
    for (auto [key, sub] : {std::pair{"ServerRoot", ""}, {"RequestRoot", "spool"}, {"TempDir", "tmp"},
                            {"CacheDir", "cache"}, {"StateDir", "state"}, {"ErrorLog", "error_log"},
                            {"AccessLog", "access_log"}, {"PageLog", "page_log"}})
      files += std::string(key) + " " + (dir_.path / sub).string() + "\n";
    write_file(dir_ / "cups-files.conf", files);

    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return "no listening socket for the printer";
    port_ = ntohs(addr.sin_port);

    pid_ = fork();
    if (pid_ == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0), dup2(null, 1), dup2(null, 2);
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (dir_ / "cupsd.conf").c_str(), "-s",
            (dir_ / "cups-files.conf").c_str(), nullptr);
      _exit(127);
    }
    std::string add = server_env() + " lpadmin -p quire -E -v socket://127.0.0.1:" + std::to_string(port_) +
                      " -m raw >/dev/null 2>&1";
    if (eventually([&] { return fs::exists(socket_) && std::system(add.c_str()) == 0; })) return "";
    return "cupsd did not start or refused the queue; see " + (dir_ / "error_log");
  }

  std::string server_env() const { return "CUPS_SERVER='" + socket_ + "'"; }

  // The bytes of the next job the printer receives, up to its end.
  std::string receive_job(std::chrono::seconds limit) {
    std::string job;
    auto deadline = std::chrono::steady_clock::now() + limit;
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(limit.count() * 1000)) <= 0) return job;
    int conn = accept(listener_, nullptr, nullptr);
    char buf[4096];
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd c{conn, POLLIN, 0};
      if (poll(&c, 1, 100) <= 0) continue;
      ssize_t n = read(conn, buf, sizeof buf);
      if (n <= 0) break;
      job.append(buf, static_cast<size_t>(n));
    }
    close(conn);
    return job;
  }

 private:
  const TempDir& dir_;
  std::string socket_;
  pid_t pid_ = -1;
  int listener_ = -1;
  int port_ = 0;
};

TEST(PortTargets, PrintsThroughCupsExactly) {
  if (!fs::exists("/usr/sbin/cupsd") || !fs::exists("/usr/bin/lp"))
    GTEST_SKIP() << "cupsd and lp are not installed (Debian: cups, cups-client)";
  TempDir dir;
  CupsServer cups(dir);
  std::string error = cups.start();
  ASSERT_EQ(error, "");

  Reader r(make_book(3, 4), "c,Enter");
  TargetPorts ports({"|" + cups.server_env() + " lp -d quire -o raw", "", "", ""}, 2.0);
  Context ctx{r.image, r.console, ports, r.save_area};
  printout_dialog(ctx);
  std::string expected;
  for (unsigned c = 1; c <= 3; ++c) expected += expected_chapter({}, c, book_lines(c, 4));
  EXPECT_EQ(cups.receive_job(std::chrono::seconds(30)), expected);
}

// A user who presses Esc the moment `now` first says so, and only then.
class EscWhen : public ScriptedConsole {
 public:
  explicit EscWhen(std::function<bool()> now) : ScriptedConsole(testing::keys("Enter")), now_(std::move(now)) {}
  bool key_waiting() override {
    if (!pressed_ && now_()) {
      pressed_ = true;
      add_keys(testing::keys("Esc"));
    }
    return ScriptedConsole::key_waiting();
  }

 private:
  std::function<bool()> now_;
  bool pressed_ = false;
};

// A printout larger than a pipe holds: 900 lines behind a margin of 70.
BookImage long_chapter_book() {
  return make_book(1, [](unsigned) { return 900u; }, [](ProgramImage& head) {
    head.set_word(Field::left_margin, 70);
  });
}

std::string long_chapter_printout() {
  testing::PrintLayout layout;
  layout.margin = 70;
  return expected_chapter(layout, 1, book_lines(1, 900));
}

TEST(PortTargets, EscWhileAByteWaitsLeavesTheFirstBytesOnce) {
  TempDir dir;
  std::string fifo = dir / "printer";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  int capacity = fcntl(reader, F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  std::string whole = long_chapter_printout();
  ASSERT_GT(whole.size(), static_cast<size_t>(capacity));

  // The check after the byte that fills the FIFO finds no key; the next byte waits, and
  // the wait's own check finds the Esc.
  int asked_while_full = 0;
  EscWhen console([&] {
    int held = 0;
    ioctl(reader, FIONREAD, &held);
    return held >= capacity && ++asked_while_full == 2;
  });
  BookImage image = long_chapter_book();
  TargetPorts ports({fifo, "", "", ""}, 5.0);
  SaveArea save_area;
  Context ctx{image, console, ports, save_area};
  printout_dialog(ctx);

  EXPECT_EQ(image.byte(Field::print_aborted), 1);
  EXPECT_EQ(console.bells(), 0u);  // stopped, not failed: no PRINT ERROR
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  EXPECT_EQ(got, whole.substr(0, static_cast<size_t>(capacity)));
  close(reader);
}

TEST(PortTargets, EscStopsACommandThatHoldsThePrintout) {
  std::string printout = expected_chapter({}, 1, book_lines(1, 3));
  struct Case {
    const char* when;
    size_t esc_at;  // the how-manyth question for a key brings the Esc
  } cases[] = {
      // The dialog asks once for its Enter, then the stop check once after each byte.
      {"Esc while the command is waited for", 1 + printout.size() + 1},
      {"Esc while printing: the command is not waited for", 1 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    TempDir dir;
    size_t asked = 0;
    EscWhen console([&] { return ++asked == c.esc_at; });
    BookImage image = make_book(1, 3);
    TargetPorts ports({"|echo $$ > '" + (dir / "pid") + "'; exec sleep 120", "", "", ""}, 2.0);
    SaveArea save_area;
    Context ctx{image, console, ports, save_area};
    auto start = Clock::now();
    printout_dialog(ctx);
    EXPECT_LT(Clock::now() - start, hang_bound);
    EXPECT_EQ(image.byte(Field::print_aborted), 1);
    EXPECT_TRUE(no_children_left());
    EXPECT_EQ(console.keys_left(), 0u);
  }
}

// The quire binary's own output: the screen it prints with --keys.
std::string run_quire(const std::string& args) {
  std::string out;
  FILE* p = popen((std::string(QUIRE_BINARY) + " " + args + " 2>/dev/null").c_str(), "r");
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

TEST(PortTargets, QuirePrintsTheChapterToItsLpt1File) {
  TempDir dir;
  std::string book = dir / "book.img";
  BookImage image = make_book(2, 3);
  write_book(book, image);
  std::string opts = "--book '" + book + "' --lpt1 '" + (dir / "lpt1.txt") + "' --keys ";
  EXPECT_NE(run_quire(opts + "p").find("PRINTOUT"), std::string::npos);
  run_quire(opts + "p,Enter");
  EXPECT_EQ(read_file(dir / "lpt1.txt"), expected_chapter({}, 1, book_lines(1, 3)));
}

// A command that ends before the printout does is a printer that fails, in the program as
// started from its own entry: PRINT ERROR, not a process killed by SIGPIPE.
TEST(PortTargets, QuireShowsPrintErrorWhenItsCommandEndsEarly) {
  TempDir dir;
  std::string book = dir / "book.img";
  BookImage image = long_chapter_book();
  write_book(book, image);
  // run_program starts quire with SIGPIPE at its default, as a shell does.
  testing::ProgramResult r = testing::run_program(testing::shell_quote(QUIRE_BINARY) + " --book " +
                                                  testing::shell_quote(book) + " --lpt1 '|true' --keys p,Enter");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("PRINT ERROR"), std::string::npos) << r.out;
}

// In the scripted mode as in the terminal: a port that cannot print shows PRINT ERROR,
// and standard error names the port, its target and why. A command that cannot start,
// or fails before it takes the printout, fails the first byte however small the
// printout; one that takes it all prints as ever, without a word.
TEST(PortTargets, QuireNamesEachFailedPortAndWhy) {
  TempDir dir;
  std::string book = dir / "book.img";
  BookImage image = make_book(2, 3);
  write_book(book, image);
  struct Case {
    std::string target;
    bool fails;
    std::string says;
  };
  const std::vector<Case> cases{
      {"/dev/quire-no-such-printer", true, "quire: LPT1: /dev/quire-no-such-printer: no such device; choose another with --lpt1\n"},
      {"|quire-no-such-command", true, "quire: LPT1: |quire-no-such-command: the command ended with status 127 (not found) before it took the printout; choose another with --lpt1\n"},
      {"|exit 3", true, "quire: LPT1: |exit 3: the command ended with status 3 before it took the printout; choose another with --lpt1\n"},
      {dir / "nofolder/out.txt", true, "quire: LPT1: " + (dir / "nofolder/out.txt") + ": no such file or directory; choose another with --lpt1\n"},
      {"|cat > '" + (dir / "taken.txt") + "'", false, ""},
  };
  for (const Case& c : cases) {
    // Abort at PRINT ERROR, if it comes; Esc leaves either way.
    testing::ProgramResult r = testing::run_program(testing::shell_quote(QUIRE_BINARY) + " --book " +
                                                    testing::shell_quote(book) + " --lpt1 " + testing::shell_quote(c.target) +
                                                    " --keys p,Enter");
    EXPECT_EQ(r.status, 0) << c.target;
    EXPECT_EQ(r.out.find("PRINT ERROR") != std::string::npos, c.fails) << c.target << "\n" << r.out;
    EXPECT_EQ(r.err, c.says) << c.target;
  }
  EXPECT_EQ(read_file(dir / "taken.txt"), expected_chapter({}, 1, book_lines(1, 3)));
  // R retries the byte that failed, A gives the printout up: the line is said once.
  testing::ProgramResult r = testing::run_program(testing::shell_quote(QUIRE_BINARY) + " --book " + testing::shell_quote(book) +
                                                  " --lpt1 '|exit 3' --keys p,Enter,r,a,Esc");
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
}  // namespace quire

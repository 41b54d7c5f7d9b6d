// The ports on this machine: files, devices, commands, FIFOs and a pseudo-terminal as
// printer and serial targets, a CUPS queue behind lp, and the quire binary printing.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/port_targets.h"
#include "print/printout_dialog.h"
#include "support/printout.h"
#include "support/run_program.h"
#include "support/test_book.h"

namespace quire {
namespace {

namespace fs = std::filesystem;
using testing::book_lines;
using testing::expected_chapter;
using testing::make_book;
using testing::read_file;
using testing::write_file;
using testing::Reader;

constexpr unsigned lpt1 = 0, lpt2 = 1, com1 = 2;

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
    uint8_t status = ports.send(port, static_cast<uint8_t>(c));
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
  ports.end_printout();
  EXPECT_EQ(read_file(file), "first\r\n");
  write_file(file, read_file(file) + "by hand\n");
  EXPECT_EQ(send_text(ports, lpt1, "second\f"), port_status::lpt_selected);
  ports.end_printout();
  EXPECT_EQ(read_file(file), "first\r\nby hand\nsecond\f");
}

TEST(PortTargets, WriteFailuresReportTheIoErrorBitOfEachPort) {
  TargetPorts ports({"", "/dev/full", "/dev/full", ""}, 2.0);
  EXPECT_EQ(ports.send(lpt2, 'x'), port_status::lpt_io_error);
  EXPECT_EQ(ports.send(lpt2, 'x'), port_status::lpt_io_error);
  EXPECT_EQ(ports.send(com1, 'x'), port_status::com_failed);
  EXPECT_EQ(ports.send(7, 'x'), port_status::com_failed);  // no such port
}

TEST(PortTargets, FailedOpenIsTriedAgainOnRetry) {
  TempDir dir;
  std::string file = dir / "later/printout.txt";
  TargetPorts ports({file, "", "", ""}, 2.0);
  EXPECT_EQ(ports.send(lpt1, 'a'), port_status::lpt_io_error);
  fs::create_directory(dir / "later");
  EXPECT_EQ(ports.send(lpt1, 'a'), port_status::lpt_selected);
  ports.end_printout();
  EXPECT_EQ(read_file(file), "a");
}

TEST(PortTargets, MissingDeviceIsAnErrorNotANewFile) {
  const std::string device = "/dev/quire-test-no-such-port";
  TargetPorts ports({device, "", "", ""}, 2.0);
  EXPECT_EQ(ports.send(lpt1, 'a'), port_status::lpt_io_error);
  ports.end_printout();
  EXPECT_FALSE(fs::exists(device));
}

TEST(PortTargets, CommandReceivesThePrintoutAsOneJob) {
  TempDir dir;
  std::string out = dir / "job.bin";
  TargetPorts ports({"", "", "", "|cat > '" + out + "'; echo done >> '" + out + ".end'"}, 2.0);
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  EXPECT_EQ(send_text(ports, 3, every_byte), port_status::com_ready);
  ports.end_printout();  // waits for the command: its output is complete now
  EXPECT_EQ(read_file(out), every_byte);
  EXPECT_EQ(read_file(out + ".end"), "done\n");
  EXPECT_TRUE(no_children_left());
}

TEST(PortTargets, CommandThatExitsEarlyGivesAWriteError) {
  TargetPorts ports({"|true", "", "", ""}, 2.0);
  // The pipe takes bytes until it is full or the command is gone; then every byte fails.
  uint8_t status = send_text(ports, lpt1, std::string(1 << 20, 'x'));
  EXPECT_EQ(status, port_status::lpt_io_error);
  EXPECT_EQ(ports.send(lpt1, 'x'), port_status::lpt_io_error);
  ports.end_printout();
  EXPECT_TRUE(no_children_left());
}

TEST(PortTargets, FifoWithoutReaderTimesOutUntilOneComes) {
  TempDir dir;
  std::string fifo = dir / "printer";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  TargetPorts ports({fifo, "", fifo, ""}, 0.2);
  EXPECT_EQ(ports.send(lpt1, 'a'), port_status::lpt_time_out);
  EXPECT_EQ(ports.send(com1, 'a'), port_status::com_failed);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(ports.send(lpt1, 'b'), port_status::lpt_selected);
  char got = 0;
  EXPECT_EQ(read(reader, &got, 1), 1);
  EXPECT_EQ(got, 'b');
  ports.end_printout();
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
    status = ports.send(lpt1, 'x');
    ++sent;
  }
  EXPECT_EQ(status, port_status::lpt_time_out);
  EXPECT_GT(sent, 4096u);  // the FIFO's buffer filled first
  ports.end_printout();
  close(reader);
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
  ports.end_printout();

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
    for (int tries = 0; tries < 100; ++tries) {
      if (fs::exists(socket_) && std::system(add.c_str()) == 0) return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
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
  ProgramImage image = make_book(2, 3);
  write_file(book, std::string(image.bytes().begin(), image.bytes().end()));
  std::string opts = "--book '" + book + "' --lpt1 '" + (dir / "lpt1.txt") + "' --keys ";
  EXPECT_NE(run_quire(opts + "p").find("PRINTOUT"), std::string::npos);
  run_quire(opts + "p,Enter");
  EXPECT_EQ(read_file(dir / "lpt1.txt"), expected_chapter({}, 1, book_lines(1, 3)));
}

}  // namespace
}  // namespace quire

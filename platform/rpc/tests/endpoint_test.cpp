#include "platform/rpc/endpoint.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "platform/testing/testenv.h"

namespace platform::rpc {
namespace {

// Sets (or unsets, for nullptr) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

// The tests run as root in CI containers; giving a folder away needs that.
bool canGiveAway() { return ::geteuid() == 0; }
constexpr uid_t kOtherUser = 65534;

TEST(RpcEndpoint, SocketDirectoryFollowsTheEnvironment) {
  {
    ScopedEnv rpc("TAVIMO_RPC_DIR", "/somewhere/rpc//");
    EXPECT_EQ(socketDirectory(), "/somewhere/rpc");
    EXPECT_EQ(socketPath("Ostrelink"), "/somewhere/rpc/Ostrelink");
  }
  {
    ScopedEnv rpc("TAVIMO_RPC_DIR", nullptr);
    ScopedEnv xdg("XDG_RUNTIME_DIR", "/run/user/7");
    EXPECT_EQ(socketDirectory(), "/run/user/7/tavimo-rpc");
  }
  {
    ScopedEnv rpc("TAVIMO_RPC_DIR", nullptr);
    ScopedEnv xdg("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(socketDirectory(), "/tmp/tavimo-rpc-" + std::to_string(::geteuid()));
  }
}

TEST(RpcEndpoint, EndpointNamesCannotLeaveTheDirectory) {
  for (const char* good : {"Ostrelink", "Pirrelink", "a.b-c_d"}) EXPECT_TRUE(validEndpointName(good)) << good;
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a b", "x\n"}) EXPECT_FALSE(validEndpointName(bad)) << bad;
  EndpointLock lock;
  EXPECT_EQ(lock.acquire("../escape"), kInvalidEndpointFormat);
  EXPECT_EQ(checkEndpoint("a/b"), kInvalidEndpointFormat);
}

TEST(RpcEndpoint, TheServerMakesAPrivateDirectoryAndTightensAnOpenOne) {
  testing::TempDir base;
  const std::string dir = base.file("rpc");
  ScopedEnv rpc("TAVIMO_RPC_DIR", dir.c_str());
  ASSERT_EQ(prepareSocketDirectory(), kOk);
  EXPECT_EQ(modeOf(dir), 0700u);
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  EXPECT_EQ(checkEndpoint("Ostrelink"), kAccessDenied);  // the client does not repair
  ASSERT_EQ(prepareSocketDirectory(), kOk);
  EXPECT_EQ(modeOf(dir), 0700u);
  EXPECT_EQ(checkEndpoint("Ostrelink"), kOk);
}

TEST(RpcEndpoint, ADirectoryOfAnotherUserIsRefusedOnBothSides) {
  if (!canGiveAway()) GTEST_SKIP() << "needs root to give a folder to another user";
  testing::TempDir base;
  const std::string dir = base.file("rpc");
  ScopedEnv rpc("TAVIMO_RPC_DIR", dir.c_str());
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  ASSERT_EQ(::chown(dir.c_str(), kOtherUser, kOtherUser), 0);
  std::string error;
  EXPECT_EQ(prepareSocketDirectory(&error), kAccessDenied);
  EXPECT_NE(error.find("another user"), std::string::npos) << error;
  EndpointLock lock;
  EXPECT_EQ(lock.acquire("Ostrelink"), kAccessDenied);
  EXPECT_EQ(checkEndpoint("Ostrelink"), kAccessDenied);
}

TEST(RpcEndpoint, ASymlinkInPlaceOfTheDirectoryIsRefused) {
  testing::TempDir base;
  const std::string real = base.file("real"), link = base.file("rpc");
  ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  ScopedEnv rpc("TAVIMO_RPC_DIR", link.c_str());
  EXPECT_EQ(prepareSocketDirectory(), kAccessDenied);
  EXPECT_EQ(checkEndpoint("Ostrelink"), kAccessDenied);
}

TEST(RpcEndpoint, ASocketOfAnotherUserIsRefusedByTheClient) {
  if (!canGiveAway()) GTEST_SKIP() << "needs root to give a socket to another user";
  ASSERT_EQ(prepareSocketDirectory(), kOk);
  const std::string path = socketPath("Foreign");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_EQ(checkEndpoint("Foreign"), kAccessDenied);
  ::close(fd);
  ::unlink(path.c_str());
  EXPECT_EQ(checkEndpoint("Foreign"), kOk);  // gone: simply no service
}

TEST(RpcEndpoint, OneHolderOfAnEndpointAtATime) {
  EndpointLock first, second;
  ASSERT_EQ(first.acquire("Ostrelink"), kOk);
  std::string error;
  EXPECT_EQ(second.acquire("Ostrelink", &error), kDuplicateEndpoint);
  EXPECT_NE(error.find("in use"), std::string::npos);
  EXPECT_EQ(second.acquire("Pirrelink"), kOk);  // another endpoint is free
  EndpointLock moved(std::move(first));
  EXPECT_TRUE(moved.held());
  EXPECT_FALSE(first.held());
  EndpointLock third;
  EXPECT_EQ(third.acquire("Ostrelink"), kDuplicateEndpoint);
  moved.release();
  EXPECT_EQ(third.acquire("Ostrelink"), kOk);
}

TEST(RpcEndpoint, PeersAreTheProcessesOfTheSameSocketDirectory) {
  const int self = process::currentProcessId();
  auto sleeper = [] {
    auto pid = process::startArgv({"/bin/sleep", "30"});
    EXPECT_TRUE(pid);
    return pid.value_or(-1);
  };
  const int same = sleeper();
  int other = -1;
  {
    testing::TempDir elsewhere;
    ScopedEnv rpc("TAVIMO_RPC_DIR", elsewhere.path().c_str());
    other = sleeper();
  }
  // The child's environment is readable once it has exec'd.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto peers = peerProcessIds();
  EXPECT_NE(std::find(peers.begin(), peers.end(), self), peers.end());
  EXPECT_NE(std::find(peers.begin(), peers.end(), same), peers.end());
  EXPECT_EQ(std::find(peers.begin(), peers.end(), other), peers.end());
  EXPECT_FALSE(isPeerProcess(other));
  for (int pid : {same, other}) {
    process::terminate(pid, true);
    process::waitForExit(pid, 5000);
  }
  EXPECT_FALSE(isPeerProcess(same));
}

}  // namespace
}  // namespace platform::rpc

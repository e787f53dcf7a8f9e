#pragma once
// Local RPC endpoints: where the sockets of the local protocol live, who may
// reach them, and the lock that makes one process the owner of an endpoint.
//
// Endpoint "<name>" is the Unix socket "<dir>/<name>", where <dir> is
// $TAVIMO_RPC_DIR, else "$XDG_RUNTIME_DIR/tavimo-rpc", else
// "/tmp/tavimo-rpc-<uid>". The directory is 0700 and owned by the user and
// the socket 0600, so only the same user can connect: the access check of the
// local protocol. All functions are thread-safe and report failures as the
// Windows RPC status values below, never by throwing.

#include <string>
#include <string_view>
#include <vector>

namespace platform::rpc {

// Windows RPC status values, as the set-up calls and the client's exception
// codes report them.
enum Status : int {
  kOk = 0,
  kAccessDenied = 5,             // ERROR_ACCESS_DENIED
  kTimeout = 1460,               // ERROR_TIMEOUT
  kInvalidEndpointFormat = 1706, // RPC_S_INVALID_ENDPOINT_FORMAT
  kAlreadyRegistered = 1711,     // RPC_S_ALREADY_REGISTERED
  kAlreadyListening = 1713,      // RPC_S_ALREADY_LISTENING
  kNotListening = 1715,          // RPC_S_NOT_LISTENING
  kProcnumOutOfRange = 1745,     // RPC_S_PROCNUM_OUT_OF_RANGE
  kCantCreateEndpoint = 1720,    // RPC_S_CANT_CREATE_ENDPOINT
  kServerUnavailable = 1722,     // RPC_S_SERVER_UNAVAILABLE
  kServerTooBusy = 1723,         // RPC_S_SERVER_TOO_BUSY
  kCallFailed = 1726,            // RPC_S_CALL_FAILED
  kDuplicateEndpoint = 1740,     // RPC_S_DUPLICATE_ENDPOINT
  kBadStubData = 1783,           // RPC_X_BAD_STUB_DATA
  kCallCancelled = 1818,         // RPC_S_CALL_CANCELLED
};

// The socket directory this process uses (no trailing slash, nothing created).
std::string socketDirectory();

// True for a usable endpoint name: 1 to 64 of [A-Za-z0-9._-], not "." or "..".
bool validEndpointName(std::string_view endpoint);

// "<socketDirectory()>/<endpoint>" (the name is not checked).
std::string socketPath(std::string_view endpoint);

// Server side: creates the socket directory (mode 0700) when missing and
// tightens its mode when it is ours but open to others. kAccessDenied when it
// is not a real directory or belongs to another user; kCantCreateEndpoint
// when it cannot be made. *error gets a readable reason.
int prepareSocketDirectory(std::string* error = nullptr);

// Client side: kOk when the directory (if present) is a real directory owned
// by the user and closed to others and the socket (if present) is a socket
// owned by the user; kAccessDenied otherwise. Creates nothing.
int checkEndpoint(std::string_view endpoint, std::string* error = nullptr);

// Exclusive ownership of an endpoint for the holder's life: an
// open-file-description lock on "<dir>/<endpoint>.lock", taken without
// waiting, which others can look at without taking it (endpointHeld). gRPC
// unlinks an existing socket file before it binds, so the lock (not the
// socket) is what keeps a second service instance from stealing a live
// endpoint. Move-only; the descriptor is close-on-exec, so started programs
// never inherit the lock.
class EndpointLock {
 public:
  EndpointLock() = default;
  ~EndpointLock();
  EndpointLock(EndpointLock&& other) noexcept;
  EndpointLock& operator=(EndpointLock&& other) noexcept;
  EndpointLock(const EndpointLock&) = delete;
  EndpointLock& operator=(const EndpointLock&) = delete;

  // kOk; kDuplicateEndpoint when another holder (this process included) has
  // it; kInvalidEndpointFormat; or the status of prepareSocketDirectory.
  int acquire(std::string_view endpoint, std::string* error = nullptr);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// True while some holder (a process of this machine, this one included) has
// the endpoint's lock. Only looks: never takes the lock, so a service setting
// itself up at the same moment is not disturbed. False when it cannot tell.
bool endpointHeld(std::string_view endpoint);

// The running processes of this simulated machine: those of the user whose
// socket directory is this process's one (read from their environment), this
// process included. Two test runs with their own TAVIMO_RPC_DIR are two
// machines that do not see each other's services. At most 10240 ids.
std::vector<int> peerProcessIds();

// True when `pid` runs and belongs to this machine in the sense above.
bool isPeerProcess(int pid);

}  // namespace platform::rpc

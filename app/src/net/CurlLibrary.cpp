// libcurl, loaded at the program's first transfer rather than at its start.
// Linking libcurl (with the TLS, LDAP, Kerberos and compression libraries it
// brings) adds about a tenth to every start before the first frame; the
// first transfer comes after the window is up. These definitions stand in
// for the libcurl calls of the program: the first one loads the library and
// each forwards to libcurl's own function. Without the library every call
// fails the way libcurl reports a failed initialisation (logged once).
//
// The library stays loaded for the rest of the process. Thread-safe: the
// load happens once, and libcurl's own rules apply to the calls.
#include <QDebug>

// The type-checking macros of curl.h would rename the definitions below.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <mutex>

namespace {

constexpr char kLibrary[] = "libcurl.so.4";

struct Library {
  bool loaded = false;
  CURLcode (*globalInit)(long) = nullptr;
  void (*globalCleanup)() = nullptr;
  CURL* (*easyInit)() = nullptr;
  void (*easyCleanup)(CURL*) = nullptr;
  CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easyPerform)(CURL*) = nullptr;
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*easyStrerror)(CURLcode) = nullptr;
  CURLSH* (*shareInit)() = nullptr;
  CURLSHcode (*shareSetopt)(CURLSH*, CURLSHoption, ...) = nullptr;
  CURLSHcode (*shareCleanup)(CURLSH*) = nullptr;
  curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
  void (*slistFreeAll)(curl_slist*) = nullptr;
};

std::once_flag g_loadOnce;
Library g_library;
std::atomic<bool> g_loaded{false};  // for the clean-up, which never loads

template <typename Function>
bool bind(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(handle, name));
  return function != nullptr;
}

const Library& library() {
  std::call_once(g_loadOnce, [] {
    void* handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      qWarning() << "[ CurlLibrary ] Cannot load" << kLibrary << ::dlerror();
      return;
    }
    Library& l = g_library;
    const bool complete =
        bind(handle, "curl_global_init", l.globalInit) &&
        bind(handle, "curl_global_cleanup", l.globalCleanup) &&
        bind(handle, "curl_easy_init", l.easyInit) &&
        bind(handle, "curl_easy_cleanup", l.easyCleanup) &&
        bind(handle, "curl_easy_setopt", l.easySetopt) &&
        bind(handle, "curl_easy_perform", l.easyPerform) &&
        bind(handle, "curl_easy_getinfo", l.easyGetinfo) &&
        bind(handle, "curl_easy_strerror", l.easyStrerror) &&
        bind(handle, "curl_share_init", l.shareInit) &&
        bind(handle, "curl_share_setopt", l.shareSetopt) &&
        bind(handle, "curl_share_cleanup", l.shareCleanup) &&
        bind(handle, "curl_slist_append", l.slistAppend) &&
        bind(handle, "curl_slist_free_all", l.slistFreeAll);
    if (!complete) {
      qWarning() << "[ CurlLibrary ] Incomplete" << kLibrary << ::dlerror();
      return;
    }
    l.loaded = true;
    g_loaded.store(true, std::memory_order_release);
  });
  return g_library;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  const Library& l = library();
  return l.loaded ? l.globalInit(flags) : CURLE_FAILED_INIT;
}

void curl_global_cleanup(void) {
  // Never loads the library just to clean it up at exit.
  if (g_loaded.load(std::memory_order_acquire)) g_library.globalCleanup();
}

CURL* curl_easy_init(void) {
  const Library& l = library();
  return l.loaded ? l.easyInit() : nullptr;
}

void curl_easy_cleanup(CURL* handle) {
  const Library& l = library();
  if (l.loaded) l.easyCleanup(handle);
}

CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
  const Library& l = library();
  if (!l.loaded) return CURLE_FAILED_INIT;
  // The argument's type follows from the option's number, as in libcurl.
  va_list arguments;
  va_start(arguments, option);
  CURLcode code;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    code = l.easySetopt(handle, option, va_arg(arguments, long));
  } else if (option < CURLOPTTYPE_OFF_T) {
    code = l.easySetopt(handle, option, va_arg(arguments, void*));  // data and functions
  } else if (option < CURLOPTTYPE_BLOB) {
    code = l.easySetopt(handle, option, va_arg(arguments, curl_off_t));
  } else {
    code = l.easySetopt(handle, option, va_arg(arguments, void*));
  }
  va_end(arguments);
  return code;
}

CURLcode curl_easy_perform(CURL* handle) {
  const Library& l = library();
  return l.loaded ? l.easyPerform(handle) : CURLE_FAILED_INIT;
}

CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  const Library& l = library();
  if (!l.loaded) return CURLE_FAILED_INIT;
  va_list arguments;
  va_start(arguments, info);
  const CURLcode code = l.easyGetinfo(handle, info, va_arg(arguments, void*));
  va_end(arguments);
  return code;
}

const char* curl_easy_strerror(CURLcode code) {
  const Library& l = library();
  return l.loaded ? l.easyStrerror(code) : "libcurl could not be loaded";
}

CURLSH* curl_share_init(void) {
  const Library& l = library();
  return l.loaded ? l.shareInit() : nullptr;
}

CURLSHcode curl_share_setopt(CURLSH* share, CURLSHoption option, ...) {
  const Library& l = library();
  if (!l.loaded) return CURLSHE_NOT_BUILT_IN;
  va_list arguments;
  va_start(arguments, option);
  CURLSHcode code;
  if (option == CURLSHOPT_SHARE || option == CURLSHOPT_UNSHARE) {
    code = l.shareSetopt(share, option, va_arg(arguments, int));
  } else {
    code = l.shareSetopt(share, option, va_arg(arguments, void*));  // functions, user data
  }
  va_end(arguments);
  return code;
}

CURLSHcode curl_share_cleanup(CURLSH* share) {
  const Library& l = library();
  return l.loaded ? l.shareCleanup(share) : CURLSHE_INVALID;
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  const Library& l = library();
  return l.loaded ? l.slistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  const Library& l = library();
  if (l.loaded) l.slistFreeAll(list);
}

}  // extern "C"

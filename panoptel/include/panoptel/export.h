#pragma once
// Symbol visibility of the Panoptel shared library: the library is built with
// hidden visibility, so only what carries PANOPTEL_EXPORT is reachable.
#if defined(PANOPTEL_BUILDING)
#define PANOPTEL_EXPORT __attribute__((visibility("default")))
#else
#define PANOPTEL_EXPORT
#endif

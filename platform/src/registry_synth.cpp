// Display enumeration keys synthesised from the desk's monitors. Filled in by
// the display facility; until then the registry holds only explicit keys.
#include "registry_internal.h"

namespace platform::registry::detail {

void addSynthesisedKeys(const Json& /*desk*/, KeyMap& /*keys*/) {}

}  // namespace platform::registry::detail

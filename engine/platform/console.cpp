#include "engine/platform/console.h"

namespace engine {

// Nothing to do here: a process started from a terminal inherits that terminal as its standard
// output and standard error, and a process whose streams are redirected to a file or a pipe
// keeps them. There is no separate console object that a program has to attach to, so the
// text modes already print where the user expects.
void attachParentConsole() {}

}  // namespace engine

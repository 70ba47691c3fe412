#pragma once

#include "Commands.h"

namespace Tool {

// kv2tool serve [--count N] [--seconds S]: a server endpoint without
// windows that prints every executed message as one JSON line.
Command serveCommand();

} // namespace Tool

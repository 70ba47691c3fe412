#pragma once

#include "Commands.h"

namespace Tool {

// kv2tool compile SOURCE [--log LOG] [--level none|fastest|default|max]
Command compileCommand();

} // namespace Tool

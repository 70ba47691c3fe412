#pragma once

#include "Commands.h"

namespace Tool {

// kv2tool dump FILE
Command dumpCommand();

} // namespace Tool

#pragma once

#include "Commands.h"

namespace Tool {

// kv2tool analyse DB [--lesson ID[,ID...]]... [--all] [--json]
Command analyseCommand();

} // namespace Tool

#pragma once

#include "Commands.h"

namespace Tool {

// kv2tool journal DB [--lesson ID | --lessons] [--json]
Command journalCommand();

} // namespace Tool

#pragma once

#include "Commands.h"

namespace Tool {

// kv2tool play FOLDER --pupil NAME --topics FILE[,FILE...] [--config INI]
//              [--seed N] [--answers SCRIPT]
// Runs one whole work without windows, as the station does from Start.
Command playCommand();

} // namespace Tool

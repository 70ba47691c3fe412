#pragma once

#include "Commands.h"

namespace Tool {

// kv2tool message HOST TEXT: sends a text message to the station on HOST as
// the server does, without a mailslot of its own.
Command messageCommand();

} // namespace Tool

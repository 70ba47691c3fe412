#pragma once

#include "Commands.h"

namespace Tool {

// kv2tool find-servers [--wait MS]: runs a discovery and prints the reply
// address of every server that answered, in order of arrival.
Command findServersCommand();

} // namespace Tool

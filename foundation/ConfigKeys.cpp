/*
 * Looks up a key's table row by its enum value, asserting that the row matches.
 */
#include "ConfigKeys.h"

#include <cassert>

namespace Foundation {

const ConfigKeyInfo& configKeyInfo(ConfigKey key)
{
    const auto& info = ConfigKeys[size_t(key)];
    assert(info.key == key);
    return info;
}

} // namespace Foundation

#pragma once

#include <QJsonValue>
#include <QString>

namespace Tool {

// One JSON value as compact text. kv2tool writes its JSON lines field by
// field, so that the fields keep the documented order.
QString jsonText(const QJsonValue& value);

} // namespace Tool

#include "Json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Tool {

QString jsonText(const QJsonValue& value)
{
    // QJsonDocument writes arrays and objects only: wrap the value in an
    // array and take the brackets off.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace Tool

/*
 * Converts a QVariant to a Cell by its stored type. Times and dates keep their type, every integer
 * and floating type becomes a double, and anything else becomes its toString text.
 */
#include "Table.h"

namespace Spreadsheet {

Cell cellFromVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QTime:
        return value.toTime();
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toDouble();
    default:
        return value.toString();
    }
}

} // namespace Spreadsheet

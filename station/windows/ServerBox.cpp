/*
 * Signals droppingDown before opening the list, so connected code can refresh it first.
 */
#include "ServerBox.h"

namespace Station {

void ServerBox::showPopup()
{
    Q_EMIT droppingDown();
    QComboBox::showPopup();
}

} // namespace Station

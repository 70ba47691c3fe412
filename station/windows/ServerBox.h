#pragma once

#include <QComboBox>

namespace Station {

// The setup dialog's editable server box, which says when its list is about
// to drop down, so the dialog can look for servers first.
class ServerBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override;

Q_SIGNALS:
    void droppingDown();
};

} // namespace Station

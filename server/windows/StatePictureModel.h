#pragma once

#include <server/model/SessionTableModel.h>

#include <QIcon>
#include <QIdentityProxyModel>

#include <array>

namespace Server {

// The session table with each row's picture, chosen by the work's state
// (running, completed, broken off), in its caption cell.
class StatePictureModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    StatePictureModel(SessionTableModel* table, QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::array<QIcon, 3> m_pictures;
};

} // namespace Server

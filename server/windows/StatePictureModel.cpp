/*
 * Adds a picture of each work's state to the pupil column of a session table. Every other role and
 * column passes through unchanged.
 */
#include "StatePictureModel.h"

namespace Server {
namespace {

// By the state's number.
constexpr std::array<const char*, 3> StatePictures = {
    ":/images/running.svg",
    ":/images/completed.svg",
    ":/images/brokenoff.svg",
};

} // namespace

// The icons are loaded once, here, with index i holding the picture for state number i.
StatePictureModel::StatePictureModel(SessionTableModel* table, QObject* parent)
    : QIdentityProxyModel(parent)
{
    setSourceModel(table);
    for (std::size_t i = 0; i < StatePictures.size(); ++i)
        m_pictures[i] = QIcon(QLatin1String(StatePictures[i]));
}

QVariant StatePictureModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DecorationRole || index.column() != SessionTableModel::PupilColumn)
        return QIdentityProxyModel::data(index, role);
    // A state no station sends gets no picture.
    const int state = QIdentityProxyModel::data(index, SessionTableModel::StateRole).toInt();
    // A state such as -1 or 3 returns an empty variant rather than reading past the array.
    if (state < 0 || state >= int(m_pictures.size()))
        return {};
    return m_pictures[std::size_t(state)];
}

} // namespace Server

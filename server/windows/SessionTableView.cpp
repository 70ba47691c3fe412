#include "SessionTableView.h"

#include <server/model/SessionTableModel.h>

#include <QHeaderView>
#include <QTableView>

namespace Server {

void prepareSessionTableView(QTableView* view)
{
    QHeaderView* header = view->horizontalHeader();
    header->setSectionsClickable(true);
    header->resizeSections(QHeaderView::ResizeToContents);
    // The pupil's name is what the table is read by: its column starts wide
    // enough for a full name, where its short header would hide most names.
    header->resizeSection(
        SessionTableModel::PupilColumn,
        qMax(header->sectionSize(SessionTableModel::PupilColumn),
             view->fontMetrics().horizontalAdvance(QStringLiteral("Константинова Александра"))));
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(qMax(20, view->fontMetrics().height() + 6));
}

} // namespace Server

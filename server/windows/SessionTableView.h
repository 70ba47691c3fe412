#pragma once

class QTableView;

namespace Server {

// Sets up VIEW, showing a session table, as the server's windows show it:
// clickable headers, columns fitted to their headers, the pupil's column
// wide enough for a full name, and rows of one fixed height, so that a table
// of thousands of rows never measures them. Call once VIEW has its model.
void prepareSessionTableView(QTableView* view);

} // namespace Server

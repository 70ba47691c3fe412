#pragma once

#include <station/engine/StationWork.h>
#include <station/engine/TestFrontEnd.h>

#include <QDialog>

#include <memory>

namespace Station {

// Stand-in for the test window while it is built on its own branch: it
// keeps the work it is given and shows nothing of it.
class TFrmMain : public QDialog, public TestFrontEnd
{
    Q_OBJECT

public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    // Takes the work that was created with this window as its front end.
    void setWork(std::unique_ptr<StationWork> work);

    void showSummary(const QString& text) override;
    bool AskYesNo(const QString& question) override;

private:
    std::unique_ptr<StationWork> m_work;
};

} // namespace Station

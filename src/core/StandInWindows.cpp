// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandInWindows.h"

#include "ToolWindow.h"
#include "WindowBar.h"
#include "WindowRegistry.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Supplies placeholder tool windows from a table: registerStandInWindows walks standIns and gives
// the registry one factory per row, and each factory builds a StandInWindow that keeps a reference
// to its row. The row then steers the window: whether it offers a refresh, whether it titles
// itself on load and whether it adds its own button to the window bar. Title changes reach the
// centred label through changeEvent, so the window displays its current caption.
struct StandInKind {
    const char* name;
    bool refresh;
    const char* selfCaption = nullptr;  // suffix of a window that captions itself
    const char* selfButton = nullptr;   // button text of a window that registers itself
    int selfButtonImage = 0;
};

// Omitted trailing fields keep their defaults: {"frmIO", true} has no caption of its own, no
// button and image 0. The table has static storage, which the references held by factories and
// windows rely on.
constexpr StandInKind standIns[] = {
    {"Form1", false, " - Browser"},
    {"frmSql", false, " - SQL Editor", "SQL", 10},
    {"frmProcedureBC2", false, " - PL/SQL Editor: ...", "PLS", 11},
    {"frmProcedure", false, " - PL/SQL Editor: ..."},
    {"frmSPHelper", true},
    {"frmPLSQLDebugger", true, " - PL/SQL Debugger"},
    {"frmProfiler", true, " - PL/SQL Profiler"},
    {"frmPLSQLTrace", true, " - PL/SQL Trace"},
    {"frmRevEngDetail", true},
    {"frmLinkedTables", false},
    {"frmSessions", false},
    {"frmLatchLockWait", true},
    {"frmLatchMonitor", true},
    {"frmLockManager", true},
    {"frmTemporaryObjects", true},
    {"frmServerTuning", true},
    {"frmIO", true},
    {"frmBackUp", true},
    {"frmServerMonitor", true},
    {"frmSQLStats", false},
    {"frmOracleParameters", true},
    {"frmDbInformation", true},
    {"frmSQLAccessAdvisor", true},
    {"frmManageTablespace", false},
    {"frmInvalidObjects", false},
    {"frmAnalyzeAllTable", true},
    {"frmRBSManager", true},
    {"frmUserSchemaManager", false},
    {"frmCompareSchema", false},
    {"frmFTP", false},
    {"frmUploadBLOB", true},
    {"frmCLOBImages", true},
    {"frmApplicationOptions", false},
};

class StandInWindow final : public ToolWindow {
public:
    StandInWindow(const StandInKind& kind, QWidget* parent)
        : ToolWindow(parent)
        , m_kind(kind)
        , m_caption(new QLabel(this))
    {
        setObjectName(QString::fromLatin1(kind.name));
        m_caption->setObjectName(QStringLiteral("lblCaption"));
        m_caption->setAlignment(Qt::AlignCenter);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_caption);
        resize(480, 240);
    }

    bool hasRefreshScreen() const override { return m_kind.refresh; }
    void refreshScreen() override { m_caption->setText(windowTitle()); }

protected:
    void loadWindow() override
    {
        // The title has to be set before the button is added, because the button is registered
        // with windowTitle().
        if (m_kind.selfCaption)
            setWindowTitle(captionFor(QString::fromLatin1(m_kind.selfCaption)));
        if (m_kind.selfButton)
            Module1::addWindowButton(this, QString::fromLatin1(m_kind.selfButton), windowTitle(),
                                     m_kind.selfButtonImage);
    }

    void changeEvent(QEvent* event) override
    {
        // Qt sends this event after the change, so windowTitle() already returns the new text.
        if (event->type() == QEvent::WindowTitleChange)
            m_caption->setText(windowTitle());
        ToolWindow::changeEvent(event);
    }

private:
    const StandInKind& m_kind;
    QLabel* m_caption;
};

} // namespace

void registerStandInWindows(WindowRegistry& registry)
{
    // Capturing kind by reference is valid beyond the loop because it refers to an element of the
    // static table, not to a loop copy.
    for (const StandInKind& kind : standIns) {
        registry.registerWindow(QString::fromLatin1(kind.name),
                                [&kind](QWidget* parent) { return new StandInWindow(kind, parent); });
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/frmAnalyze.h"

#include "admin/AnalyzeSupport.h"
#include "core/PendingWork.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

using widgets::named;

namespace {

// Ties an option's caption to the end of its ANALYZE statement. Each clause begins with a blank
// because it is appended straight to the table name.
struct AnalyzeKind {
    const char* caption;
    const char* clause;
};

// The position here is also the position in Option1, which holds four buttons too, so a new kind
// needs that array enlarged with this one.
constexpr std::array<AnalyzeKind, 4> analyzeKinds{{
    {"Compute table statistics", " compute statistics"},
    {"Compute table and index statistics", " compute statistics for all indexes"},
    {"Estimate table statistics", " estimate statistics"},
    {"Delete statistics", " delete statistics"},
}};

void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(widgets::twipsToPixels(left), widgets::twipsToPixels(top), widgets::twipsToPixels(width),
                        widgets::twipsToPixels(height));
}

} // namespace

frmAnalyze::frmAnalyze(QWidget* parent)
    : ToolDialog(parent)
{
    setObjectName(QStringLiteral("frmAnalyze"));
    setWindowTitle(QStringLiteral("Analyze table"));
    resize(widgets::twipsToPixels(4800), widgets::twipsToPixels(3000));

    Label1 = named(new QLabel(QStringLiteral("Table Name"), this), "Label1");
    place(Label1, 240, 150, 2955, 255);
    analzFrmtxt = named(new QLineEdit(this), "analzFrmtxt");
    place(analzFrmtxt, 225, 510, 2970, 315);

    frameAnalyze = named(new QGroupBox(QStringLiteral("Analyze"), this), "frameAnalyze");
    place(frameAnalyze, 225, 1095, 4335, 1695);
    auto* options = new QVBoxLayout(frameAnalyze);
    // The same index picks the caption here and the clause in on_OKButton_clicked, so button and
    // clause cannot drift apart.
    for (std::size_t i = 0; i < analyzeKinds.size(); ++i) {
        Option1[i] = new QRadioButton(QLatin1String(analyzeKinds[i].caption), frameAnalyze);
        Option1[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        options->addWidget(Option1[i]);
    }

    OKButton = named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    place(OKButton, 3345, 45, 1215, 375);
    OKButton->setDefault(true);
    CancelButton = named(new QPushButton(QStringLiteral("Cancel"), this), "CancelButton");
    place(CancelButton, 3360, 510, 1215, 375);

    connect(OKButton, &QPushButton::clicked, this, &frmAnalyze::on_OKButton_clicked);
    connect(CancelButton, &QPushButton::clicked, this, &frmAnalyze::reject);
}

// The inner block ends the wait cursor's life before the dialog closes, and a throw unwinds it
// before the error box opens. An error or a declined confirmation leaves the dialog open with its
// entries kept. With no option chosen, no statement runs and the dialog closes as accepted.
void frmAnalyze::on_OKButton_clicked()
{
    try {
        {
            const admin::analyze::WaitCursor wait;
            const QString table = analzFrmtxt->text();
            // The name becomes part of the statement's text, as a table name cannot be a bind
            // variable, so its form is checked before anything is joined to it.
            if (!admin::analyze::isQualifiedName(table))
                throw std::runtime_error(QStringLiteral("\"%1\" is not a valid table name.").arg(table).toStdString());
            for (std::size_t i = 0; i < Option1.size(); ++i) {
                if (!Option1[i]->isChecked())
                    continue;
                // Tested before the two calls below, which both work on the connection.
                if (!connection())
                    throw std::runtime_error("Operation is not allowed when the object is closed.");
                // Oracle commits the open transaction when it runs ANALYZE, so the user is asked
                // about pending work first.
                if (!Module1::confirmPendingWork(connection(), QStringLiteral("analyzing the table"), this))
                    return;
                // For SCOTT.EMP and the third option this sends "Analyze table SCOTT.EMP estimate
                // statistics".
                connection()->execute(QStringLiteral("Analyze table ") + table
                                      + QLatin1String(analyzeKinds[i].clause));
                break;
            }
        }
        accept();
    } catch (const std::exception& error) {
        admin::analyze::showErrorBox(this, error);
    }
}

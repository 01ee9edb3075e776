// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/frmRecords.h"

#include "core/StartupSettings.h"
#include "platform/Ui.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <cmath>
#include <limits>

using widgets::named;

// The checks run in a fixed order: blank, numeric, range, sign, cap. So -3000000000 is reported as
// TooLarge, not Negative, and 10001 passes them all and becomes 0.
RecordLimitInput readRecordLimit(const QString& text)
{
    using Kind = RecordLimitInput::Kind;
    const QString trimmed = text.trimmed();
    // A default RecordLimitInput has Kind::Keep, so a blank box leaves the limit in force as it
    // is.
    if (trimmed.isEmpty())
        return {};
    bool ok = false;
    // The user's own number form is tried first and wins where both could read the text: under
    // German settings "1.500" is 1500, not 1.5.
    double value = QLocale::system().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    // Text such as "inf" or "nan" can parse as a number, so a good parse alone is not enough.
    if (!ok || !std::isfinite(value))
        return {Kind::NotNumeric};
    // The default rounding mode: to the nearest, halves to the even neighbour.
    const double whole = std::nearbyint(value);
    // Compared while still a double, because casting a value outside the qint32 range is
    // undefined. Rounding came before, so 2.5 arrives here as 2 and 3.5 as 4.
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        return {Kind::TooLarge};
    // A negative limit would mean nothing to the grids.
    if (whole < 0)
        return {Kind::Negative};
    const auto limit = qint32(whole);
    return {Kind::Limit, limit > frmRecords::largestLimit ? 0 : limit};
}

frmRecords::frmRecords(QWidget* parent)
    : ToolDialog(parent)
{
    setObjectName(QStringLiteral("frmRecords"));
    setWindowTitle(QStringLiteral("Record Options"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    auto* label = new QLabel(QStringLiteral("Set maximum number of records returned"), this);
    txtRecords = named(new QLineEdit(this), "txtRecords");
    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(txtRecords, 0, 2);
    layout->addWidget(cmdOK, 1, 1);
    layout->addWidget(cmdCancel, 1, 2);
    // sizeHint() counts only what is in the layout, so this has to follow the addWidget calls.
    // expandedTo takes the larger of hint and twips size in each direction, so a big font is not
    // cut off.
    setFixedSize(sizeHint().expandedTo(QSize(widgets::twipsToPixels(3855), widgets::twipsToPixels(1380))));

    connect(cmdOK, &QPushButton::clicked, this, &frmRecords::on_cmdOK_clicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The refused kinds show a message and return, which leaves the dialog open with the text still in
// the box. Limit and Keep go on to accept().
void frmRecords::on_cmdOK_clicked()
{
    using Kind = RecordLimitInput::Kind;
    const RecordLimitInput input = readRecordLimit(txtRecords->text());
    switch (input.kind) {
    case Kind::NotNumeric:
        platform::ui::msgBox(this, QStringLiteral("Value entered should be numeric"), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Information, QStringLiteral("Set records"));
        return;
    case Kind::TooLarge:
        platform::ui::msgBox(this, QStringLiteral("Overflow"));
        return;
    case Kind::Negative:
        platform::ui::msgBox(this, QStringLiteral("The number of records cannot be negative."),
                             platform::ui::Buttons::Ok, platform::ui::Icon::Information, QStringLiteral("Set records"));
        return;
    case Kind::Limit:
        // This is the same Module1::rowLimit that frmSql::setMaxRec writes, so the change is not
        // tied to one window; 0 stands for no limit.
        Module1::rowLimit = input.limit;
        break;
    // The box opens empty, so OK pressed straight away ends here and changes nothing.
    case Kind::Keep:
        break;
    }
    accept();
}

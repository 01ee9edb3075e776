// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogRegistry.h"

#include "ToolDialog.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

// Keeps a map from dialog names to factories and fills it with plain placeholder dialogs built
// from one static table. The name list and the registration both walk that table, so a row added
// there reaches both. Creating a dialog looks up the name, runs the factory with the parent and
// puts the name on the result. The shared registry is filled on its first use, before a caller can
// see it, so a dialog registered later under the same name takes the placeholder's place.
void DialogRegistry::registerDialog(const QString& name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

bool DialogRegistry::contains(const QString& name) const
{
    return m_factories.contains(name);
}

std::unique_ptr<QDialog> DialogRegistry::create(const QString& name, QWidget* parent) const
{
    const auto found = m_factories.constFind(name);
    if (found == m_factories.constEnd())
        return nullptr;
    std::unique_ptr<QDialog> dialog = (*found)(parent);
    // A factory may itself return null, which reaches the caller just like an unknown name.
    // Otherwise the registered name overrides the objectName the dialog's constructor chose.
    if (dialog)
        dialog->setObjectName(name);
    return dialog;
}

namespace {

enum class BoxKind { Line, Text };

struct StandInBox {
    const char* name = nullptr;
    BoxKind kind = BoxKind::Line;
};

struct StandInDialogKind {
    const char* name;
    // Slots a row leaves out keep a null name and are skipped when the dialog is built. A row with
    // three boxes needs a larger array.
    std::array<StandInBox, 2> boxes = {};
};

// The registered factories keep references to these rows, so the table must have static storage.
const StandInDialogKind standInDialogs[] = {
    {"frmCreateCluster"},
    {"frmConstrName", {{{"txtTabName"}}}},
    {"frmCreateCG"},
    {"frmDBLink"},
    {"frmDirectory"},
    {"frmCrIndex"},
    {"frmCreateLibrary"},
    {"frmCreateQueue"},
    {"frmCrRBS"},
    {"frmCrSeq"},
    {"frmCrSyn"},
    {"frmCrTable"},
    {"frmChangePwd"},
    {"frmTabIndex", {{{"txtSchema"}, {"txtTable"}}}},
    {"frmRename"},
    {"frmFavorite"},
    {"frmCaptureError", {{{"txtError", BoxKind::Text}}}},
    {"frmRecords"},
    {"frmFind"},
    {"frmReport"},
    {"frmStatistics"},
    {"frmSrchObject"},
    {"frmCalculator"},
};

class StandInDialog final : public ToolDialog {
public:
    StandInDialog(const StandInDialogKind& kind, QWidget* parent)
        : ToolDialog(parent)
    {
        const QString name = QString::fromLatin1(kind.name);
        setObjectName(name);
        setWindowTitle(name);
        auto* layout = new QVBoxLayout(this);
        auto* form = new QFormLayout;
        layout->addLayout(form);
        for (const StandInBox& box : kind.boxes) {
            // frmConstrName names one box, so its second slot ends here and its form gets a single
            // row.
            if (!box.name)
                continue;
            QWidget* editor = box.kind == BoxKind::Line ? static_cast<QWidget*>(new QLineEdit(this))
                                                        : static_cast<QWidget*>(new QPlainTextEdit(this));
            editor->setObjectName(QString::fromLatin1(box.name));
            form->addRow(QString::fromLatin1(box.name), editor);
        }
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("cmdOK"));
        ok->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
};

} // namespace

QStringList standInDialogNames()
{
    QStringList names;
    for (const StandInDialogKind& kind : standInDialogs)
        names.append(QString::fromLatin1(kind.name));
    return names;
}

void registerStandInDialogs(DialogRegistry& registry)
{
    // The loop variable is a reference to a table row, so the lambda's capture stays valid after
    // the loop; iterating by value would leave it dangling.
    for (const StandInDialogKind& kind : standInDialogs)
        registry.registerDialog(QString::fromLatin1(kind.name), [&kind](QWidget* parent) {
            return std::make_unique<StandInDialog>(kind, parent);
        });
}

namespace Module1 {

DialogRegistry& dialogRegistry()
{
    // The language runs this initialiser once, even with concurrent first calls. Later changes to
    // the registry take no lock.
    static DialogRegistry registry = [] {
        DialogRegistry filled;
        registerStandInDialogs(filled);
        return filled;
    }();
    return registry;
}

} // namespace Module1

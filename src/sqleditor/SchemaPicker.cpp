// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/SchemaPicker.h"

#include "core/DialogRegistry.h"
#include "core/ErrorText.h"
#include "core/ToolWindow.h"
#include "platform/Ui.h"
#include "widgets/Twips.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace sqleditor {

namespace {

// Every schema the login can see.
const QString kSchemas = QStringLiteral("SELECT username from SYS.ALL_USERS order by username");

} // namespace

// Builds the frame both pickers share and connects the two inputs to the virtual functions a
// derived picker supplies. No query runs here: load() waits for the first setTag(), when the
// derived object is complete and its schemaChosen() can be called.
SchemaPicker::SchemaPicker(const char* name, const QString& caption, int widthTwips, int heightTwips,
                           QWidget* parent)
    : ToolDialog(parent)
    , cmbSchema(new QComboBox(this))
    , lstObject(new QListWidget(this))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(widgets::twipsToPixels(widthTwips), widgets::twipsToPixels(heightTwips));
    cmbSchema->setObjectName(QStringLiteral("cmbSchema"));
    cmbSchema->setEditable(true);
    // Text typed into the combo is not added to the list of schemas.
    cmbSchema->setInsertPolicy(QComboBox::NoInsert);
    lstObject->setObjectName(QStringLiteral("lstObject"));
    // Key presses in the list reach eventFilter() first, which reports the entries passed.
    lstObject->installEventFilter(this);
    m_layout->addWidget(cmbSchema);
    m_layout->addWidget(lstObject, 1);

    connect(cmbSchema, &QComboBox::currentIndexChanged, this, [this] { schemaChosen(); });
    connect(lstObject, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { entryChosen(item->text()); });
}

void SchemaPicker::setUserPwd(const QString& user, const QString& password, const QString& alias)
{
    Q_UNUSED(password); // the picker runs on the caller's connection and never logs in
    m_userName = user;
    m_alias = alias;
}

void SchemaPicker::setExtUnameTns(QString& user, QString& alias) const
{
    user = m_userName;
    alias = m_alias;
}

void SchemaPicker::setExtDbC(db::ConnectionPtr& connection) const
{
    connection = this->connection();
}

void SchemaPicker::setTag(const QString& tag)
{
    // A null m_tag means that no tag has been set yet. A null argument is stored as an empty,
    // non-null string, so even setTag(QString()) counts as the first call and later calls do not
    // load again.
    const bool first = m_tag.isNull();
    m_tag = tag.isNull() ? QStringLiteral("") : tag;
    if (first)
        load();
}

void SchemaPicker::load()
{
    // When the schema query fails, the error has been shown and the list is left unfilled, without
    // a second query.
    if (!fill([this] { fillCombo(*cmbSchema, kSchemas); }))
        return;
    {
        // Signals are held back while the user's schema is preselected, because the explicit
        // schemaChosen() below would otherwise come on top of the one from currentIndexChanged.
        const QSignalBlocker quiet(cmbSchema);
        // Oracle stores unquoted names in upper case, so a login typed as scott has to be looked
        // up as SCOTT.
        const QString schema = m_userName.toUpper();
        cmbSchema->setCurrentIndex(cmbSchema->findText(schema));
        // findText() gives -1 for a schema that is not in the list; the name still shows in the
        // edit field.
        cmbSchema->setEditText(schema);
    }
    schemaChosen();
}

bool SchemaPicker::fill(const std::function<void()>& query)
{
    try {
        query();
        return true;
    } catch (const std::exception& error) {
        Module1::showError(this, error);
        return false;
    }
}

void SchemaPicker::fillCombo(QComboBox& combo, const QString& sql, const Module1::BindValues& binds)
{
    const QSignalBlocker quiet(&combo);
    Module1::popCombo(sql, combo, connection(), binds);
    combo.setCurrentIndex(-1); // every entry, the first too, is the user's to choose
}

void SchemaPicker::insertAboveList(QWidget* control)
{
    // Inserting at the list's current position puts several controls in the order of the calls,
    // each directly above the list.
    m_layout->insertWidget(m_layout->indexOf(lstObject), control);
}

bool SchemaPicker::eventFilter(QObject* watched, QEvent* event)
{
    // Moving through the list with the keys inserts every entry passed, as clicks would.
    if (watched == lstObject && event->type() == QEvent::KeyPress) {
        // The list handles the key first, and the rows before and after are compared. Up on the
        // top row moves nothing and so inserts nothing.
        const int before = lstObject->currentRow();
        // event() is public in QObject but protected in the list class, hence the cast. The direct
        // call bypasses event filters, so this one is not entered again.
        static_cast<QObject*>(lstObject)->event(event);
        if (const int row = lstObject->currentRow(); row != before && row >= 0)
            entryChosen(lstObject->item(row)->text());
        // The key has been handled above; returning false would deliver it to the list a second
        // time.
        return true;
    }
    return ToolDialog::eventFilter(watched, event);
}

void showSchemaPicker(const QString& dialogName, ToolWindow& caller, QWidget* target)
{
    std::unique_ptr<QDialog> dialog = Module1::dialogRegistry().create(dialogName, &caller);
    auto* picker = qobject_cast<SchemaPicker*>(dialog.get());
    // Also covers a name that yields no dialog, since qobject_cast of null is null.
    if (!picker)
        return;
    // The window's login as its openers read it.
    QString user;
    QString alias;
    caller.setExtUnameTns(user, alias);
    db::ConnectionPtr connection;
    caller.setExtDbC(connection);
    picker->setUserPwd(user, QString(), alias);
    picker->setDbc(connection);
    // This call runs the schema query through load(), which reads the user and connection set just
    // above.
    picker->setTag(caller.tag());
    picker->setTxt(target, &caller);
    platform::ui::showModal(*dialog);
}

} // namespace sqleditor

// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmFilterObject.h"

#include "platform/Ui.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace browser {

namespace {

// Provides two dialogs that turn a name choice into SQL conditions. frmFilterObject produces a
// LIKE condition with the text inside it and can set its controls again from such a condition.
// frmSynonymFilter produces a whole WHERE clause with :owner and :pattern placeholders, and the
// pattern separately for binding. Both share the frame and button helpers, and store their results
// only when OK is accepted. A caption's index here is cast to NameFilter::Option, so the two
// orders must agree.
constexpr std::array<const char*, 4> nameOptions{"Names starts with", "Name includes", "Name ends with", "None"};

// Puts a backslash before each backslash, _ and %, so that LIKE with ESCAPE '\' takes them
// literally: A_B becomes A\_B. The backslash itself has to be included, or a typed one would be
// read as the escape sign.
QString escapedForLike(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('%'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// The name options in a frame, the text box beside "Name includes".
QGroupBox* nameFrame(const QString& caption, std::array<QRadioButton*, 4>& options, QLineEdit*& text, QWidget* parent)
{
    auto* frame = new QGroupBox(caption, parent);
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < 4; ++i) {
        options[std::size_t(i)] = new QRadioButton(QLatin1String(nameOptions[std::size_t(i)]), frame);
        options[std::size_t(i)]->setObjectName(QStringLiteral("optFilter(%1)").arg(i));
        grid->addWidget(options[std::size_t(i)], i, 0);
    }
    // An untouched dialog therefore asks for no name condition.
    options[NameFilter::None]->setChecked(true);
    text = new QLineEdit(frame);
    text->setObjectName(QStringLiteral("txtNameFilter"));
    grid->addWidget(text, 1, 1);
    return frame;
}

NameFilter::Option checkedOption(const std::array<QRadioButton*, 4>& options)
{
    for (int i = 0; i < 4; ++i) {
        if (options[std::size_t(i)]->isChecked())
            return NameFilter::Option(i);
    }
    return NameFilter::None;
}

// The dialog is the context of both connections, so the callbacks, which capture it, cannot run
// after it is gone. OK is the default button and answers the Enter key.
QHBoxLayout* okCancel(QDialog& dialog, const std::function<void()>& ok, const std::function<void()>& cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cmdOK = new QPushButton(QStringLiteral("OK"), &dialog);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    QObject::connect(cmdOK, &QPushButton::clicked, &dialog, ok);
    QObject::connect(cmdCancel, &QPushButton::clicked, &dialog, cancel);
    return row;
}

void fixedDialog(QDialog& dialog)
{
    // setWindowFlags replaces the whole set, so the title and close button must be named again. It
    // also hides a visible window, which does no harm here because the constructors call this
    // before the dialog is shown.
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint);
}

} // namespace

// Returns the part that follows a column name, hence the leading space. The text is put in
// capitals and its quotes are doubled: o'b with StartsWith gives LIKE 'O''B%'. None gives an empty
// string, meaning no condition.
QString nameCondition(const NameFilter& filter)
{
    const QString typed = filter.text.toUpper().replace(QLatin1Char('\''), QStringLiteral("''"));
    switch (filter.option) {
    case NameFilter::StartsWith: return QStringLiteral(" LIKE '") + typed + QStringLiteral("%'");
    case NameFilter::Includes: return QStringLiteral(" LIKE '%") + typed + QStringLiteral("%'");
    case NameFilter::EndsWith: return QStringLiteral(" LIKE '%") + typed + QStringLiteral("'");
    case NameFilter::None: break;
    }
    return {};
}

// The counterpart for a bound value: quotes need no doubling, but wildcards are escaped, so the
// SQL must carry ESCAPE '\'. Typing a_b with Includes gives %A\_B%.
QString namePattern(const NameFilter& filter)
{
    const QString typed = escapedForLike(filter.text.toUpper());
    switch (filter.option) {
    case NameFilter::StartsWith: return typed + QLatin1Char('%');
    case NameFilter::Includes: return QLatin1Char('%') + typed + QLatin1Char('%');
    case NameFilter::EndsWith: return QLatin1Char('%') + typed;
    case NameFilter::None: break;
    }
    return {};
}

// Works back from nameCondition's text by stripping quotes, spaces and LIKE, then reading the
// option from where the % signs stand: LIKE 'EMP%' leaves EMP%, which means StartsWith with EMP.
NameFilter recoverNameFilter(const QString& condition)
{
    QString work = condition.trimmed();
    work.remove(QLatin1Char('\''));
    work.remove(QLatin1Char(' '));
    work.remove(QStringLiteral("LIKE"));
    NameFilter filter;
    if (work.isEmpty())
        return filter;
    const bool leading = work.startsWith(QLatin1Char('%'));
    const bool trailing = work.endsWith(QLatin1Char('%'));
    // Both ends are tested first, since an Includes pattern would also pass either of the single
    // tests.
    if (leading && trailing)
        filter.option = NameFilter::Includes;
    else if (trailing)
        filter.option = NameFilter::StartsWith;
    else if (leading)
        filter.option = NameFilter::EndsWith;
    filter.text = work.remove(QLatin1Char('%'));
    return filter;
}

// --- frmFilterObject

frmFilterObject::frmFilterObject(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFilterObject"));
    setWindowTitle(QStringLiteral("Filter Object"));
    fixedDialog(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameFrame(QStringLiteral("Object Name Filter"), optFilter, txtNameFilter, this));
    layout->addLayout(okCancel(*this, [this] { on_cmdOK_clicked(); }, [this] { on_cmdCancel_clicked(); }));
}

// Keeps the caller's condition as it came, so it is still there unchanged if the dialog is
// cancelled, and shows its parts in the controls.
void frmFilterObject::setStr(const QString& condition)
{
    m_condition = condition;
    m_filter = recoverNameFilter(condition);
    optFilter[std::size_t(m_filter.option)]->setChecked(true);
    txtNameFilter->setText(m_filter.text);
}

void frmFilterObject::on_cmdOK_clicked()
{
    const NameFilter chosen{checkedOption(optFilter), txtNameFilter->text()};
    // Only None may go with a blank text. Returning before accept() keeps the dialog open and the
    // stored filter and condition as they were.
    if (chosen.option != NameFilter::None && chosen.text.trimmed().isEmpty()) {
        platform::ui::msgBox(this, QStringLiteral("Please populate the condition field"), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Information, QStringLiteral("Tavik Filter"));
        return;
    }
    m_filter = chosen;
    m_condition = nameCondition(chosen);
    accept();
}

void frmFilterObject::on_cmdCancel_clicked()
{
    // Set before reject(), so that code reacting to the dialog's finished signal already finds it.
    m_cancelled = true;
    reject();
}

// --- frmSynonymFilter

frmSynonymFilter::frmSynonymFilter(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSynonymFilter"));
    setWindowTitle(QStringLiteral("Filter Synonyms"));
    fixedDialog(*this);
    auto* layout = new QVBoxLayout(this);
    auto* lblSchema = new QLabel(QStringLiteral("Current Schema"), this);
    lblSchema->setObjectName(QStringLiteral("lblSchema"));
    layout->addWidget(lblSchema);
    txtSchema = new QLineEdit(this);
    txtSchema->setObjectName(QStringLiteral("txtSchema"));
    // For display only; the text comes from setSchema, and the SQL refers to the schema through
    // :owner.
    txtSchema->setEnabled(false);
    layout->addWidget(txtSchema);
    chkSyn = new QCheckBox(QStringLiteral("Exclude synonyms that begin with '/'"), this);
    chkSyn->setObjectName(QStringLiteral("chkSyn"));
    layout->addWidget(chkSyn);
    auto* owners = new QGroupBox(QStringLiteral("Synonym - Private or Public"), this);
    auto* ownerLayout = new QVBoxLayout(owners);
    static constexpr std::array<const char*, 5> ownerOptions{
        "All Synonyms (Public and Privately owned by current schema)", "All Public Synonyms",
        "All Public Synonyms except owned by SYS and SYSTEM", "All public synonyms on objects owned by current schema",
        "Private synonyms owned by current schema"};
    for (int i = 0; i < 5; ++i) {
        // Radio buttons exclude each other within one parent, so these five and the four in the
        // name frame are chosen independently. The index also selects the clause in
        // on_cmdOK_clicked, so both lists must keep the same order.
        optSyn[std::size_t(i)] = new QRadioButton(QLatin1String(ownerOptions[std::size_t(i)]), owners);
        optSyn[std::size_t(i)]->setObjectName(QStringLiteral("optSyn(%1)").arg(i));
        ownerLayout->addWidget(optSyn[std::size_t(i)]);
    }
    optSyn[4]->setChecked(true);
    layout->addWidget(owners);
    layout->addWidget(nameFrame(QStringLiteral("Synonym Name Filter"), optFilter, txtNameFilter, this));
    layout->addLayout(okCancel(*this, [this] { on_cmdOK_clicked(); }, [this] { on_cmdCancel_clicked(); }));
}

void frmSynonymFilter::setSchema(const QString& schema)
{
    txtSchema->setText(schema);
}

void frmSynonymFilter::on_cmdOK_clicked()
{
    // Clauses 0, 3 and 4 contain :owner while 1 and 2 do not, so the binds needed depend on the
    // choice.
    static constexpr std::array<const char*, 5> ownerClauses{
        " WHERE owner in ('PUBLIC',:owner)", " WHERE owner in ('PUBLIC')",
        " WHERE owner in ('PUBLIC') AND TABLE_OWNER NOT IN ('SYS','SYSTEM')",
        " WHERE owner in ('PUBLIC') AND TABLE_OWNER IN (:owner)", " WHERE owner in (:owner)"};
    // The same choice the constructor checks at the start: private synonyms of the schema.
    int owner = 4;
    for (int i = 0; i < 5; ++i) {
        if (optSyn[std::size_t(i)]->isChecked())
            owner = i;
    }
    m_condition = QLatin1String(ownerClauses[std::size_t(owner)]);
    // Every owner clause begins with WHERE, so further conditions can simply be added with AND.
    if (chkSyn->isChecked())
        m_condition += QStringLiteral(" AND substr(synonym_name,1,1) <> '/' ");
    const NameFilter name{checkedOption(optFilter), txtNameFilter->text()};
    m_pattern = namePattern(name);
    // :pattern appears in the SQL only when a name option is chosen; with None, m_pattern is empty
    // and there is nothing to bind. Private synonyms starting with emp_ give WHERE owner in
    // (:owner) AND synonym_name like :pattern ESCAPE '\', with EMP\_% as the pattern.
    if (name.option != NameFilter::None)
        m_condition += QStringLiteral(" AND synonym_name like :pattern ESCAPE '\\'");
    accept();
}

void frmSynonymFilter::on_cmdCancel_clicked()
{
    m_cancelled = true;
    reject();
}

} // namespace browser

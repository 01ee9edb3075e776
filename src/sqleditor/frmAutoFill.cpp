// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/frmAutoFill.h"

#include "core/FillRoutines.h"
#include "db/Recordset.h"
#include "widgets/ListView.h"

namespace {

// Objects of the completed kinds whose names match a LIKE pattern.
const QString kObjectsLike = QStringLiteral(
    "select object_name, object_type, owner from all_objects where upper(object_name) like :pattern "
    "and object_type in ('TABLE','VIEW','SYNONYM','PROCEDURE','FUNCTION','PACKAGE','INDEX') order by 1");
// The same for one owner.
const QString kOwnerObjectsLike = QStringLiteral(
    "select object_name, object_type, owner from all_objects where upper(object_name) like :pattern "
    "and object_type in ('TABLE','VIEW','SYNONYM','PROCEDURE','FUNCTION','PACKAGE','INDEX') "
    "and owner = :owner order by 1");

} // namespace

frmAutoFill::frmAutoFill(QWidget* parent)
    : CompletionPopup("lv", 7005, 3555, parent)
{
    setObjectName(QStringLiteral("frmAutoFill"));
}

void frmAutoFill::setStr(const QString& text)
{
    // Upper case is needed because the queries compare with upper(object_name) and match the owner
    // exactly.
    m_prefix = text.toUpper();
    CompletionPopup::setStr(m_prefix);
}

// Takes the prefix as it comes, so a caller that passes its own text must give it in upper case.
void frmAutoFill::popListView(const QString& prefix)
{
    widgets::ListView* lv = list();
    // Cleared before the query, so a refused query or one without rows leaves no entries or
    // headers of an earlier prefix.
    lv->clear();
    lv->clearColumnHeaders();
    // The typed letters keep their LIKE meaning: "_" is any one character.
    const qsizetype dot = prefix.indexOf(QLatin1Char('.'));
    // "SCOTT.EM" gives owner SCOTT and pattern "EM%", and "SCOTT." lists all of that owner's
    // objects of these kinds. A dot in first place names no owner, so the whole text becomes the
    // pattern.
    const QString owner = dot > 0 ? prefix.left(dot) : QString();
    std::unique_ptr<db::Recordset> rs;
    if (owner.isEmpty())
        rs = Module1::openQuery(kObjectsLike, connection(), {{QStringLiteral("pattern"), prefix + u'%'}});
    else
        rs = Module1::openQuery(kOwnerObjectsLike, connection(),
                                {{QStringLiteral("pattern"), prefix.mid(dot + 1) + u'%'},
                                 {QStringLiteral("owner"), owner}});
    if (rs->rowCount() == 0)
        return;
    // insertionText reads the name from column 0 and the schema from column 2, so this order must
    // match it.
    lv->addColumnHeader(QStringLiteral("Object Name"), 3000);
    lv->addColumnHeader(QStringLiteral("Object Type"), 1800);
    lv->addColumnHeader(QStringLiteral("Object Schema"), 1800);
    for (qsizetype row = 0; row < rs->rowCount(); ++row)
        lv->addItem(Module1::valueText(rs->value(row, 0)),
                    {Module1::valueText(rs->value(row, 1)), Module1::valueText(rs->value(row, 2))});
}

QString frmAutoFill::insertionText(const QTreeWidgetItem& row, bool codeEditor) const
{
    const QString name = row.text(0);
    const QString schema = row.text(2);
    // Outside a code editor the bare name is enough: EMP of SCOTT gives "EMP ", in a code editor "
    // SCOTT.EMP ".
    if (!codeEditor)
        return name + QLatin1Char(' ');
    // PUBLIC owns the public synonyms, which are written without an owner.
    if (schema == QLatin1String("PUBLIC"))
        return QLatin1Char(' ') + name + QLatin1Char(' ');
    return QLatin1Char(' ') + schema + QLatin1Char('.') + name + QLatin1Char(' ');
}

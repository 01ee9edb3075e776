// SPDX-License-Identifier: GPL-3.0-or-later
// The routines behind the object toolbars: the compile of a whole list, and the whole-file
// reader.
#include "describe/frmObjDetail.h"

#include "core/ErrorText.h"
#include "core/SqlRoutines.h"
#include "core/TextFile.h"
#include "platform/Ui.h"
#include "widgets/ListView.h"

#include <QTreeWidgetItem>


namespace describe {
void frmObjDetail::recompileListed(const QString& typeWord, const widgets::ListView& list)
{
    QStringList names;
    for (int i = 0; i < list.itemCount(); ++i)
        names << list.item(i)->text(0);
    const QString text = m_actions.recompileEach(typeWord, names, false, false);
    if (!text.trimmed().isEmpty())
        platform::ui::msgBox(this, text);
}

QString frmObjDetail::ReadFile(const QString& fileName)
{
    return core::textfile::readText(fileName);
}

} // namespace describe

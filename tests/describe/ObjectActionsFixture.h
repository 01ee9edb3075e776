// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DescribeFixture.h"

#include "widgets/ListView.h"
#include "widgets/TabRows.h"

#include <QAction>
#include <QListWidget>
#include <QTest>
#include <QToolBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidgetItem>

namespace test {

// A describe window left in its browser layout over SCOTT's objects, for the object actions.
class ObjectActionsFixture : public DescribeFixture {
protected:
    void SetUp() override
    {
        DescribeFixture::SetUp();
        scott = catalogueFor("SCOTT");
    }

    describe::frmObjDetail& browse()
    {
        describe::frmObjDetail* window = open("SCOTT", "NO_SUCH_OBJECT", "TABLE");
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // Brings the strip tab forward so its list fills from the served list query.
    static void showTab(describe::frmObjDetail& window, int strip, int tab)
    {
        if (strip == 2)
            window.tbrMain_ButtonClick(describe::frmObjDetail::MoreObjectsButton);
        QTest::mouseClick(window.findChild<widgets::TabRows*>(strip == 2 ? "tbMain2" : "tbMain")->tabButton(tab),
                         Qt::LeftButton);
    }

    // Selects the named entries of a list (a list box takes the first only).
    static void select(describe::frmObjDetail& window, const char* list, const QStringList& names)
    {
        if (auto* view = window.findChild<widgets::ListView*>(list)) {
            view->clearSelection();
            for (int i = 0; i < view->itemCount(); ++i) {
                if (names.contains(view->item(i)->text(0))) {
                    if (!view->currentItem() || !view->currentItem()->isSelected())
                        view->setCurrentItem(view->item(i));
                    view->item(i)->setSelected(true);
                }
            }
        } else if (auto* box = window.findChild<QListWidget*>(list)) {
            const auto found = box->findItems(names.value(0), Qt::MatchExactly);
            box->setCurrentItem(found.isEmpty() ? nullptr : found.first());
        }
    }

    // Clicks button `index` (1-based) of one of the window's toolbars, as a user does.
    static void click(describe::frmObjDetail& window, const char* toolbar, int index)
    {
        auto* bar = window.findChild<QToolBar*>(toolbar);
        ASSERT_NE(bar, nullptr);
        QWidget* button = bar->widgetForAction(bar->actions().at(index - 1));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The DDL and blocks sent after `from`, trimmed.
    QStringList changesSince(qsizetype from) const
    {
        static const QRegularExpression change(QStringLiteral("^\\s*(drop|alter|truncate|begin)"),
                                               QRegularExpression::CaseInsensitiveOption);
        QStringList found;
        for (const QString& sql : statementsSince(from)) {
            if (change.match(sql).hasMatch())
                found << sql.trimmed();
        }
        return found;
    }

    // The binds of every statement sent after `from` whose text matches `pattern`.
    QList<QVariantList> bindsSince(qsizetype from, const QString& pattern) const
    {
        const QRegularExpression match(pattern, QRegularExpression::CaseInsensitiveOption);
        QList<QVariantList> found;
        const auto& events = server.events();
        for (qsizetype i = from; i < events.size(); ++i) {
            if (events[i].kind == FakeEvent::Kind::Statement && match.match(events[i].sql).hasMatch())
                found << events[i].binds;
        }
        return found;
    }

    qsizetype mark() const { return server.events().size(); }

    describe::SqlCatalogue scott;
};

} // namespace test

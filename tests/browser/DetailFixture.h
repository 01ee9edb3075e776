// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BrowserWindowFixture.h"

#include "browser/DdlGenerator.h"
#include "browser/PaneLoader.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QListWidget>
#include <QTest>
#include <QToolBar>

namespace test {

// Fixed DDL texts, so the panes' assembly of them shows plainly.
class StubDdl final : public browser::DdlGenerator {
public:
    using Conn = db::ConnectionPtr;
    // The owner goes into the text as well as the name, so a test can see both arguments: SCOTT
    // and EMP give "CREATE TABLE SCOTT.EMP (ID NUMBER);".
    void crTableStr(const QString& s, const QString& n, QString& str, const Conn&, const QString&) const override
    {
        str = QStringLiteral("CREATE TABLE %1.%2 (ID NUMBER);").arg(s, n);
    }
    void crIndexStr(const QString&, const QString& n, QString& str, const Conn&, const QString&) const override
    {
        str = QStringLiteral("CREATE INDEX %1;").arg(n);
    }
    void crPKConstraintStr(const QString&, const QString& n, QString& str, const Conn&) const override
    {
        str = QStringLiteral("PK %1;").arg(n);
    }
    void crUKConstraintStr(const QString&, const QString& n, QString& str, const Conn&) const override
    {
        str = QStringLiteral("UK %1;").arg(n);
    }
    void crFKConstraintStr(const QString&, const QString& n, QString& str, const Conn&) const override
    {
        str = QStringLiteral("FK %1;").arg(n);
    }
    void crTableGrant(const QString&, const QString& n, QString& str, const Conn&) const override
    {
        str = QStringLiteral("Grant SELECT ON %1 to HR;").arg(n);
    }
    void crViewStr(const QString&, const QString& n, QString& str, const Conn&) const override
    {
        str = QStringLiteral("CREATE OR REPLACE VIEW  %1 AS SELECT 1 X FROM DUAL").arg(n);
    }
    // An empty override leaves str just as the caller passed it in, so these units contribute no
    // text of their own.
    void crFunctionStr(const QString&, const QString&, QString&, const Conn&) const override {}
    void crProcedureStr(const QString&, const QString&, QString&, const Conn&) const override {}
    void crPackageStr(const QString&, const QString& n, QString& str, const Conn&) const override
    {
        str = QStringLiteral("CREATE OR REPLACE PACKAGE %1").arg(n);
    }
    void crTriggerStr(const QString&, const QString& n, QString& str, const Conn&) const override
    {
        str = QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE INSERT ON emp BEGIN NULL; END;").arg(n);
    }
    void crTypeStr(const QString&, const QString&, QString&, const Conn&) const override {}
    void crMDObjectSchema(const QString& type, const QString&, const QString& n, QString& str,
                          const Conn&) const override
    {
        str = QStringLiteral("-- %1 %2;").arg(type, n);
    }
};

// A browser with its real detail loaders and toolbars over the fake server.
class DetailFixture : public BrowserWindowFixture {
protected:
    // Leaves a window ready for loadDetail, with no object selected here. The loader is built on
    // the window and then handed over to it, and the log is cleared last so that tests see only
    // the statements sent after the setup.
    Form1& openDetails()
    {
        serveUsers({QStringLiteral("SCOTT")});
        Form1& window = openBrowser();
        window.setDetailLoader(std::make_unique<browser::PaneLoader>(window));
        window.setDdlGenerator(std::make_shared<StubDdl>());
        server.clearEvents();
        return window;
    }

    // Adds `name` to the type's list and makes it the selected object.
    void select(browser::ObjectType type, const QString& name)
    {
        // A type is kept either in a ListView or in a plain QListWidget. A null view means the
        // second kind.
        if (auto* view = browser->objectListView(type)) {
            // Rows are appended and earlier ones stay, so two calls give rows 0 and 1 with the
            // second selected. Tests that click from one object to another build their lists this
            // way.
            QTreeWidgetItem* item = view->addItem(name);
            view->setCurrentItem(item);
            item->setSelected(true);
        } else {
            QListWidget* box = browser->objectListBox(type);
            box->addItem(name);
            box->setCurrentRow(box->count() - 1);
        }
    }

    // Clicks button `index` (1-based, separators counted) of a type toolbar, as a user does.
    void click(const char* toolbar, int index)
    {
        QToolBar* bar = browser->typeToolbar(QLatin1String(toolbar));
        // A failed ASSERT leaves only this helper, and the calling test carries on, so the test's
        // own checks must still catch a click that did not happen.
        ASSERT_NE(bar, nullptr);
        // Separators are actions too and use up a number: in a bar of button, separator, button,
        // the second button is index 3, at(2).
        QWidget* button = bar->widgetForAction(bar->actions().at(index - 1));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The catalogue the window holds after a rebuild for its current selections.
    const browser::SqlCatalogue& rebuilt()
    {
        // The texts are built for the current selection, so call select first. Copy the result if
        // it must outlast another rebuild.
        browser->buildSqlCatalogue();
        return browser->sqlCatalogue();
    }

    QStringList statementsLike(const QString& pattern) const
    {
        // The pattern may match anywhere in a statement unless it is anchored, and case is
        // ignored. Repeated statements are kept, so the size of the result counts how often one
        // was sent.
        const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
        QStringList found;
        for (const QString& sql : server.statements()) {
            if (re.match(sql).hasMatch())
                found << sql;
        }
        return found;
    }
};

} // namespace test

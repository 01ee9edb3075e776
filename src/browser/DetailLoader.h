// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/ObjectTypes.h"

#include <QList>
#include <QString>

namespace browser {

// What fills the browser's detail panes: the per-type loaders and the DDL the panes show.
// The window calls it where an object or a detail tab is selected; the panes call it for the
// trigger text of the table's trigger tab.
class DetailLoader {
public:
    virtual ~DetailLoader() = default;

    // Fills the shown tab `detailTab` of the type's strip for the object (types whose panes load
    // every tab at once ignore the tab). Shows its own errors.
    virtual void loadDetail(ObjectType type, const QString& objectName, int detailTab) = 0;
    // The CREATE TRIGGER text of the trigger owner.name; empty when there is none to give.
    // Throws on failure.
    virtual QString triggerText(const QString& owner, const QString& name) = 0;
};

// Shows nothing, gives empty texts and remembers what it was asked: the loader a window gets
// where only the calls matter (the browser's own is PaneLoader).
class StandInDetailLoader final : public DetailLoader {
public:
    struct DetailCall {
        ObjectType type;
        QString objectName;
        int detailTab = 0;
        friend bool operator==(const DetailCall&, const DetailCall&) = default;
    };
    struct TriggerCall {
        QString owner;
        QString name;
        friend bool operator==(const TriggerCall&, const TriggerCall&) = default;
    };

    void loadDetail(ObjectType type, const QString& objectName, int detailTab) override
    {
        m_detailCalls.append({type, objectName, detailTab});
    }
    QString triggerText(const QString& owner, const QString& name) override
    {
        m_triggerCalls.append({owner, name});
        return {};
    }

    const QList<DetailCall>& detailCalls() const { return m_detailCalls; }
    const QList<TriggerCall>& triggerCalls() const { return m_triggerCalls; }

private:
    QList<DetailCall> m_detailCalls;
    QList<TriggerCall> m_triggerCalls;
};

} // namespace browser

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FillRoutines.h"
#include "core/ToolDialog.h"

#include <functional>

class QComboBox;
class ToolWindow;
class QListWidget;
class QVBoxLayout;

namespace sqleditor {

// The base of the two pickers that drop a dictionary name into the caller's editor: the
// schema combo cmbSchema (the caller's user preselected) and the list lstObject whose chosen
// entry is inserted, by a click or by moving through it with the arrow keys.
class SchemaPicker : public ToolDialog {
    Q_OBJECT
public:
    void setUserPwd(const QString& user, const QString& password, const QString& alias);
    void setExtUnameTns(QString& user, QString& alias) const;
    void setExtDbC(db::ConnectionPtr& connection) const;
    // The caller's slot; the first Tag fills the lists (setUserPwd and setDbc come first).
    void setTag(const QString& tag);

protected:
    SchemaPicker(const char* name, const QString& caption, int widthTwips, int heightTwips, QWidget* parent);

    // Called with the combo's new schema, and once at load for the preselected one.
    virtual void schemaChosen() = 0;
    // Called with the entry of lstObject the user moved to or clicked.
    virtual void entryChosen(const QString& entry) = 0;

    // Runs a list fill and shows its failure in a message box; false when it failed.
    bool fill(const std::function<void()>& query);
    // Fills a combo without reporting it as the user's choice.
    void fillCombo(QComboBox& combo, const QString& sql, const Module1::BindValues& binds = {});
    // Puts a control between the schema combo and the list.
    void insertAboveList(QWidget* control);

    bool eventFilter(QObject* watched, QEvent* event) override;

    QComboBox* cmbSchema;
    QListWidget* lstObject;

private:
    void load();

    QVBoxLayout* m_layout;
    QString m_userName;
    QString m_alias;
    QString m_tag;
};

// Opens the registered picker `dialogName` modally over an editor window: its schema list
// comes from the window's connection with the window's user chosen, and the picked name goes
// into `target`.
void showSchemaPicker(const QString& dialogName, ToolWindow& caller, QWidget* target);

} // namespace sqleditor

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/ObjectTypes.h"

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace browser {

// A name filter as the filter dialogs offer it: the option and the typed text.
struct NameFilter {
    enum Option { StartsWith = 0, Includes = 1, EndsWith = 2, None = 3 };
    Option option = None;
    QString text;
};

// The condition text a filter stands for (" LIKE 'EMP%'"), kept to preset the dialog next
// time; empty for None.
QString nameCondition(const NameFilter& filter);
// The value bound to :pattern for the filter's LIKE, escaped with '\': the typed text in upper
// case with its '%', '_' and '\' taken literally (names such as EMP_2024 are common), wrapped
// in the option's wildcards.
QString namePattern(const NameFilter& filter);
// The option and text a condition was made from, for presetting the dialog.
NameFilter recoverNameFilter(const QString& condition);

// The filtered list query of a type: its list narrowed by a name pattern bound as :pattern
// (the schema as :owner); with None, the whole list. Empty for a type without a filter.
QString filteredListQuery(ObjectType type, const NameFilter& filter, int serverMajorVersion);

// "Filter Object": how a type's object list is narrowed by name.
class frmFilterObject : public QDialog {
    Q_OBJECT
public:
    explicit frmFilterObject(QWidget* parent = nullptr);

    // The current condition: kept as the result and shown in the options.
    void setStr(const QString& condition);
    bool cnc() const { return m_cancelled; }
    QString strCondition() const { return m_condition; }
    // The filter chosen on OK.
    NameFilter filter() const { return m_filter; }

    void on_cmdOK_clicked();
    void on_cmdCancel_clicked();

    std::array<QRadioButton*, 4> optFilter{};
    QLineEdit* txtNameFilter = nullptr;

private:
    QString m_condition;
    NameFilter m_filter;
    bool m_cancelled = false;
};

// "Filter Synonyms": which owners' synonyms the synonym list shows, and a name filter.
class frmSynonymFilter : public QDialog {
    Q_OBJECT
public:
    explicit frmSynonymFilter(QWidget* parent = nullptr);

    void setSchema(const QString& schema);
    bool cncCondition() const { return m_cancelled; }
    // The WHERE text for the synonym list; the schema is bound as :owner and the name pattern
    // as :pattern.
    QString strCondition() const { return m_condition; }
    QString pattern() const { return m_pattern; }

    void on_cmdOK_clicked();
    void on_cmdCancel_clicked();

    QLineEdit* txtSchema = nullptr;
    QCheckBox* chkSyn = nullptr;
    std::array<QRadioButton*, 5> optSyn{};
    std::array<QRadioButton*, 4> optFilter{};
    QLineEdit* txtNameFilter = nullptr;

private:
    QString m_condition;
    QString m_pattern;
    bool m_cancelled = false;
};

} // namespace browser

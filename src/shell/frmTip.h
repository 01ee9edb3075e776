// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QRandomGenerator>
#include <QStringList>

class QFrame;
class QLabel;
class QPushButton;

// The tip of the day: a random line of the tips file "TIPOFDAY.TXT" among the shipped
// resources. Constructing the window runs its load step; when the `tipofday` setting is 0
// the window unloads at once and exec() returns without showing it.
class frmTip : public QDialog {
    Q_OBJECT
public:
    explicit frmTip(QWidget* parent = nullptr);

    // Reads the tips of `path` (the list replaces any earlier one) and shows a random tip.
    // False when the path is empty or the file cannot be read; the list is then empty.
    bool LoadTips(const QString& path);
    void showRandomTip();
    // Shows the current tip in lblTipText; nothing while the list is empty.
    void DisplayCurrentTip();

    int exec() override;
    bool isUnloaded() const { return m_unloaded; }
    const QStringList& tips() const { return m_tips; }
    // 1-based; 0 before any tip was picked.
    int currentTip() const { return m_currentTip; }

    // Every line is one tip, empty lines included; a final line break ends the last tip
    // and starts none. Lines end in LF or CR LF.
    static QStringList parseTips(const QByteArray& contents);
    // The tip number for a random value 0 <= random < 1 among `count` tips.
    static int tipNumberFor(double random, int count);

private:
    void on_cmdOK_clicked();
    void on_cmdNextTip_clicked();

    QFrame* Picture1;
    QLabel* Label1;
    QLabel* lblTipText;
    QLabel* Image1;
    QPushButton* cmdOK;
    QPushButton* cmdNextTip;

    QStringList m_tips;
    int m_currentTip = 0;
    bool m_unloaded = false;
    QRandomGenerator m_random;
};

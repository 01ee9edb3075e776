// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/TipLayout.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <memory>

class QImage;
class QPainter;
class QWidget;

// A custom-drawn tip next to the cursor while it rests on one owner widget. The caller sets
// the appearance properties, then calls ShowToolTip; the tip shows after the cursor has stood
// still over the owner for DelayTime ticks and goes after KillTime further ticks or when the
// cursor leaves. Each property falls back to its default whenever a tip ends. One instance
// serves one owner at a time; a window keeps its own instance (a Qt child of the window).
class ToolTipClass : public QObject {
    Q_OBJECT
public:
    // ToolTipStyle: 0 draws a rectangle, any other value a balloon with a stem.
    static constexpr qint32 RectangleStyle = 0;
    static constexpr qint32 BalloonStyle = 1;
    // BackStyle: 1 solid BackColor, 2 gradient left to right, 4 Picture tiled, any other value
    // a gradient from top to bottom.
    static constexpr qint32 SolidBack = 1;
    static constexpr qint32 HorizontalGradientBack = 2;
    static constexpr qint32 PictureBack = 4;
    // The tick counts callers use were chosen for a desktop whose 1 ms timers tick at its
    // 15.6 ms timer resolution; ticking at that pace keeps their delays (DelayTime 100 ≈ 1.6 s).
    static constexpr int tickMilliseconds = 16;

    explicit ToolTipClass(QObject* parent = nullptr);
    ~ToolTipClass() override;

    bool Shadow() const { return m_shadow; }
    void setShadow(bool shadow) { m_shadow = shadow; }
    QFont Font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    qint32 IconSize() const { return m_iconSize; }
    void setIconSize(qint32 size) { m_iconSize = size; }
    qint32 ToolTipStyle() const { return m_toolTipStyle; }
    void setToolTipStyle(qint32 style) { m_toolTipStyle = style; }
    QColor TextColor() const { return m_textColor; }
    void setTextColor(const QColor& color) { m_textColor = color; }
    QColor GradientColorStart() const { return m_gradientColorStart; }
    void setGradientColorStart(const QColor& color) { m_gradientColorStart = color; }
    QColor GradientColorEnd() const { return m_gradientColorEnd; }
    void setGradientColorEnd(const QColor& color) { m_gradientColorEnd = color; }
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color) { m_backColor = color; }
    qint32 BackStyle() const { return m_backStyle; }
    void setBackStyle(qint32 style) { m_backStyle = style; }
    qint32 DelayTime() const { return m_delayTime; }
    void setDelayTime(qint32 ticks) { m_delayTime = ticks; }
    qint32 KillTime() const { return m_killTime; }
    void setKillTime(qint32 ticks) { m_killTime = ticks; }
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap& picture) { m_picture = picture; }

    // Releases any watched owner, then either removes the tip that is on screen (and watches
    // nothing until the next call) or starts watching `owner`. Title and text break lines at
    // "\n"; a null icon draws none; opacity is in percent (100 opaque).
    void ShowToolTip(QWidget* owner, const QString& title, const QString& text, const QIcon& icon, int opacity);

    // The platform's information (1), warning (2) and error (3) icons; null for other numbers.
    static QIcon standardIcon(int number);

    // The watched owner and the tip window on screen; nullptr when there is none.
    QWidget* owner() const { return m_owner; }
    QWidget* tipWindow() const { return m_tipWindow.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restoreDefaults();
    void stopAll();
    void onMouseMove();
    void onTick();
    bool isOverOwner(QPoint cursor) const;
    void createTipWindow(QPoint cursor);
    void destroyTipWindow();
    QImage paintTip(const widgets::TipPlacement& placement, const QRegion& shape) const;
    void paintBackground(QPainter& painter, const QRect& area) const;

    bool m_shadow = false;
    QFont m_font;
    qint32 m_iconSize = 16;
    qint32 m_toolTipStyle = RectangleStyle;
    QColor m_textColor;
    QColor m_gradientColorStart;
    QColor m_gradientColorEnd;
    QColor m_backColor;
    qint32 m_backStyle = SolidBack;
    qint32 m_delayTime = 100;
    qint32 m_killTime = 500;
    QPixmap m_picture;

    QPointer<QWidget> m_owner;
    QString m_title;
    QString m_text;
    QIcon m_icon;
    int m_opacity = 100;
    widgets::TipMeasure m_measure;
    widgets::TipTicker m_ticker;
    QTimer m_timer;
    std::unique_ptr<QWidget> m_tipWindow;
};

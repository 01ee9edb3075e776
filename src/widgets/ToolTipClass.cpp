// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ToolTipClass.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

// The tip on screen: a frameless top-level window that shows the image painted for it.
class TipWindow final : public QWidget {
public:
    explicit TipWindow(QImage image)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                               | Qt::WindowDoesNotAcceptFocus)
        , m_image(std::move(image))
    {
        setObjectName(QStringLiteral("ToolTipWindow"));
        // The window the user is working in stays active when the tip appears.
        setAttribute(Qt::WA_ShowWithoutActivating);
        // A tip that lies under the cursor must not take the mouse events meant for the widgets
        // beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

QString withLineFeeds(QString text)
{
    // Pairs are replaced first; otherwise each CR LF would turn into two line breaks and add an
    // empty line to the tip.
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

ToolTipClass::ToolTipClass(QObject* parent)
    : QObject(parent)
{
    // This reads the application's palette and font, so the application object must exist before a
    // tip object is made.
    restoreDefaults();
    m_timer.setInterval(tickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &ToolTipClass::onTick);
}

ToolTipClass::~ToolTipClass()
{
    stopAll();
}

// Runs at construction and again when a stay ends or a tip expires, so style settings last for one
// showing and must be set again for the next. Title, text, icon and opacity are not touched.
void ToolTipClass::restoreDefaults()
{
    const QPalette palette = QGuiApplication::palette();
    m_shadow = false;
    m_font = QGuiApplication::font();
    m_iconSize = 16;
    m_toolTipStyle = RectangleStyle;
    m_textColor = palette.color(QPalette::ButtonText);
    m_gradientColorStart = palette.color(QPalette::ToolTipBase);
    m_gradientColorEnd = palette.color(QPalette::Window);
    m_backColor = palette.color(QPalette::ToolTipBase);
    m_backStyle = SolidBack;
    m_delayTime = 100;
    m_killTime = 500;
    m_picture = QPixmap();
}

QIcon ToolTipClass::standardIcon(int number)
{
    const QStyle* style = QApplication::style();
    switch (number) {
    case 1:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case 2:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case 3:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    default:
        // Other numbers give a null icon, which the layout treats as no icon at all.
        return {};
    }
}

void ToolTipClass::ShowToolTip(QWidget* owner, const QString& title, const QString& text, const QIcon& icon,
                               int opacity)
{
    // The filter must come off the former owner before m_owner is overwritten, since stopAll finds
    // that widget only through m_owner.
    stopAll();
    m_title = withLineFeeds(title);
    m_text = withLineFeeds(text);
    // Keeps the later division by 100 within 0 to 1: an opacity of 150 counts as 100.
    m_opacity = std::clamp(opacity, 0, 100);
    m_icon = icon;
    // Uses the font and icon size set at this moment, so they must be chosen before the call.
    // createTipWindow relies on this stored size.
    m_measure = widgets::measureTip(m_font, m_title, m_text, !m_icon.isNull(), m_iconSize);

    if (m_tipWindow) {
        m_timer.stop();
        destroyTipWindow();
        return;
    }
    // A count or a shown state left from the former owner would otherwise carry over to the new
    // one.
    m_ticker.reset();
    m_owner = owner;
    if (m_owner)
        m_owner->installEventFilter(this);
}

// Only detaches from the owner. The timer and a tip on screen are left alone; without an owner
// isOverOwner is false, so a later tick ends the stay and clears both.
void ToolTipClass::stopAll()
{
    if (m_owner)
        m_owner->removeEventFilter(this);
    m_owner = nullptr;
}

bool ToolTipClass::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner) {
        // Enter and Leave come without mouse tracking; moves only with it.
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::MouseMove:
        case QEvent::HoverMove:
            onMouseMove();
            break;
        default:
            break;
        }
    }
    // The base class returns false, so the owner still receives the events watched here.
    return QObject::eventFilter(watched, event);
}

void ToolTipClass::onMouseMove()
{
    // The event is only a prompt: the position is read afresh, which lets Enter, Leave and moves
    // share one path. The ticker asks for the timer only when it was not yet armed, so further
    // moves do not restart it.
    if (m_ticker.mouseMove(isOverOwner(QCursor::pos())) == widgets::TipTicker::Action::StartTimer)
        m_timer.start();
}

void ToolTipClass::onTick()
{
    // Read once, so that the ticker's decision and the tip's placement rest on the same point.
    const QPoint cursor = QCursor::pos();
    // The ticker only decides; windows, timer and defaults are handled here. It is told whether a
    // tip window exists because the kill time counts only while there is one.
    switch (m_ticker.tick(cursor, isOverOwner(cursor), m_tipWindow != nullptr, m_delayTime, m_killTime)) {
    case widgets::TipTicker::Action::Show:
        createTipWindow(cursor);
        break;
    case widgets::TipTicker::Action::EndStay:
        m_timer.stop();
        destroyTipWindow();
        restoreDefaults();
        break;
    // The timer must keep running so that a later tick can notice the cursor leaving. Until then
    // the ticker remembers that the tip was shown and gives no second Show.
    case widgets::TipTicker::Action::Expire:
        destroyTipWindow();
        restoreDefaults();
        break;
    case widgets::TipTicker::Action::None:
    case widgets::TipTicker::Action::StartTimer:
        break;
    }
}

bool ToolTipClass::isOverOwner(QPoint cursor) const
{
    if (!m_owner || !m_owner->isVisible())
        return false;
    const QWidget* under = QApplication::widgetAt(cursor);
    // Child widgets count as part of the owner. Another window lying over it does not, so covering
    // the owner ends the stay even if the cursor has not moved.
    return under && (under == m_owner || m_owner->isAncestorOf(under));
}

void ToolTipClass::createTipWindow(QPoint cursor)
{
    const QScreen* screen = QGuiApplication::screenAt(cursor);
    // A point outside all screens, such as a gap between two monitors, falls back to the primary
    // one.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;

    const bool balloon = m_toolTipStyle != RectangleStyle;
    const widgets::TipPlacement placement = widgets::placeTip(cursor, m_measure.body, screen->geometry(), balloon);
    const QRegion shape = balloon ? widgets::balloonRegion(m_measure.body.width(), placement.window.height(),
                                                         placement.stemX, placement.stemY)
                                  : QRegion(QRect(QPoint(0, 0), placement.window.size()));

    auto window = std::make_unique<TipWindow>(paintTip(placement, shape));
    // A rectangle fills its window, while a balloon needs its cut corners and the empty part of
    // the stem band masked out.
    if (balloon)
        window->setMask(shape);
    // Set before show(), because changing the flags of a visible widget hides it.
    window->setWindowFlag(Qt::NoDropShadowWindowHint, !m_shadow);
    window->setWindowOpacity(m_opacity / 100.0);
    window->setGeometry(placement.window);
    window->show();
    m_tipWindow = std::move(window);
}

void ToolTipClass::destroyTipWindow()
{
    // Does nothing when there is no tip, so a stay that ends after its tip expired can come
    // through here again.
    m_tipWindow.reset();
}

QImage ToolTipClass::paintTip(const widgets::TipPlacement& placement, const QRegion& shape) const
{
    QImage image(placement.window.size(), QImage::Format_ARGB32_Premultiplied);
    // What the clip region keeps from being painted stays transparent instead of holding undefined
    // pixels.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setClipRegion(shape);

    paintBackground(painter, image.rect());
    // The frame goes over the background and under the icon and text; painted earlier, it would be
    // covered by the fill.
    for (const QRect& part : widgets::frameOf(shape))
        painter.fillRect(part, m_textColor);

    const bool hasIcon = !m_icon.isNull();
    const widgets::TipPositions positions =
        widgets::tipPositions(m_font, m_title, hasIcon, m_iconSize, placement.stemY);
    if (hasIcon)
        painter.drawPixmap(positions.icon, m_icon.pixmap(QSize(m_iconSize, m_iconSize)));

    painter.setPen(m_textColor);
    const auto drawAt = [&](QPoint at, bool bold, const QString& text) {
        QFont face = m_font;
        face.setBold(bold);
        painter.setFont(face);
        // The rectangle is as large as the whole image, so it does not limit the text; lines break
        // only at line feeds, as they were measured. Tabs expand here as they do in textSize.
        painter.drawText(QRect(at, QSize(image.width(), image.height())),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextDontClip, text);
    };
    drawAt(positions.title, true, m_title);
    drawAt(positions.text, false, m_text);
    return image;
}

void ToolTipClass::paintBackground(QPainter& painter, const QRect& area) const
{
    switch (m_backStyle) {
    case SolidBack:
        painter.fillRect(area, m_backColor);
        return;
    case PictureBack:
        // Without a picture nothing is painted, and the background stays transparent behind the
        // frame and text.
        if (!m_picture.isNull())
            painter.drawTiledPixmap(area, m_picture);
        return;
    // Any other style is a gradient: left to right for the horizontal one, top to bottom for the
    // rest.
    default: {
        const bool leftToRight = m_backStyle == HorizontalGradientBack;
        QLinearGradient gradient(area.topLeft(), leftToRight ? area.topRight() : area.bottomLeft());
        gradient.setColorAt(0, m_gradientColorStart);
        gradient.setColorAt(1, m_gradientColorEnd);
        painter.fillRect(area, gradient);
        return;
    }
    }
}

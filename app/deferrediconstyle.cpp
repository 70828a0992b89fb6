#include "deferrediconstyle.h"

#include <QIconEngine>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace {

// Stands for a standard icon of a style and reads it at its first use; its
// copies share what was read.
class DeferredIconEngine : public QIconEngine
{
public:
    DeferredIconEngine(const QStyle *style, QStyle::StandardPixmap which, const QWidget *widget)
        : icon_(std::make_shared<Icon>(Icon{style, which, widget, std::nullopt}))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    // size is in device pixels here, as QIcon::pixmap() asks for it.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap((QSizeF(size) / scale).toSize(), scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    struct Icon {
        QPointer<const QStyle> style; // either may be gone by the first use
        QStyle::StandardPixmap which;
        QPointer<const QWidget> widget;
        std::optional<QIcon> read;
    };

    const QIcon &icon()
    {
        if (!icon_->read)
            icon_->read = icon_->style ? icon_->style->standardIcon(icon_->which, nullptr, icon_->widget) : QIcon();
        return *icon_->read;
    }

    std::shared_ptr<Icon> icon_;
};

} // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                      const QWidget *widget) const
{
    // Options live only as long as the call; an icon asked for with them is
    // read at once.
    if (option)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    return QIcon(new DeferredIconEngine(baseStyle(), standardIcon, widget));
}
